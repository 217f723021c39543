// The pages the image library saves, drawn by our PDF engine and rendered by mutool:
// each must look like the page it came from, inverted 1-bit pages included, and
// CCITT and JPEG data must reach the PDF as it was written.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "engine/document.h"
#include "engine/pdf.h"
#include "engine/pdf_images.h"
#include "image_fixtures.h"
#include "imaging/image_library.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

namespace {

using tess::imaging::Image;
using tess::imaging::ImageFormat;
using tess::imaging::Rgb;
using namespace tess::test;

// Pixels of a binary PPM as mutool writes it.
std::string PpmPixels(const std::string& bytes, int* width, int* height) {
    std::istringstream in(bytes);
    std::string magic;
    int maxval = 0;
    in >> magic >> *width >> *height >> maxval;
    in.get();
    if (magic != "P6" || maxval != 255) return {};
    return bytes.substr(static_cast<size_t>(in.tellg()));
}

struct PageCase {
    const char* name;
    std::function<Image(const ScratchDir&)> make;
    int compression;
    bool negative;
    const char* encoding;  // pdfimages' "enc" column, or "" for any
    int tolerance;
};

Image Bitonal(bool one_is_black) {
    Image image;
    EXPECT_TRUE(image.Create(61, 40, 1));
    const Rgb black{0, 0, 0}, white{255, 255, 255};
    image.set_palette(one_is_black ? std::vector<Rgb>{white, black}
                                   : std::vector<Rgb>{black, white});
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 61; ++x) {
            bool ink = (x / 4 + y / 5) % 3 == 0 || x == y;
            if (ink == one_is_black) image.row(y)[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
    return image;
}

Image Plasma(const ScratchDir& dir, const std::vector<std::string>& options,
             const std::string& prefix = "") {
    std::vector<std::string> argv = {"gm", "convert", "-size", "53x37", "plasma:fractal"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(prefix + (dir / "src.png"));
    EXPECT_TRUE(Tool(argv));
    Image image;
    EXPECT_TRUE(image.Load(dir / "src.png", ImageFormat::kPng));
    return image;
}

class EnginePages : public ::testing::TestWithParam<PageCase> {};

TEST_P(EnginePages, RenderLikeTheirSource) {
    const PageCase& c = GetParam();
    ScratchDir dir;
    Image image = c.make(dir);
    ASSERT_TRUE(image.valid());
    const std::string look = ImageRgb(image);
    if (c.negative) {
        ASSERT_TRUE(image.Negative());
    }
    // JPEG pages go to the PDF as JPEG files, the others as one-page TIFFs.
    const bool jpeg = c.compression == 7;
    const std::string file = dir / (jpeg ? "page.jpg" : "page.tif");
    image.set_tiff_compression(c.compression);
    ASSERT_TRUE(jpeg ? image.SaveJpeg(file) : image.SaveTiff(file));

    const std::string pdf = TestPdfPath(std::string("imaging_page_") + c.name);
    PdfDocument* document = PdfCreateDocument(pdf.c_str());
    ASSERT_NE(document, nullptr);
    int index = jpeg ? PdfOpenImageFile(document, kPdfImageJpeg, file.c_str())
                     : PdfOpenImagePage(document, kPdfImageTiff, file.c_str(), 1);
    if (index < 0) PdfDeleteDocument(document);
    ASSERT_GE(index, 0);
    const float w = document->images.images[static_cast<size_t>(index)].width;
    const float h = document->images.images[static_cast<size_t>(index)].height;
    PdfBeginPage(document, w, h);
    PdfPlaceImage(document, index, 0, 0, 1);
    PdfEndPage(document);
    PdfCloseImage(document, index);
    ASSERT_EQ(PdfEndDocument(document), 1);
    EXPECT_TRUE(PdfIsClean(pdf));

    CommandResult list = RunCommand({"pdfimages", "-list", pdf});
    ASSERT_EQ(list.status, 0) << list.err;
    if (*c.encoding) {
        EXPECT_NE(list.out.find(c.encoding), std::string::npos) << list.out;
    }

    const std::string ppm = dir / "render.ppm";
    CommandResult draw = RunCommand({"mutool", "draw", "-q", "-w", std::to_string(image.width()),
                                     "-h", std::to_string(image.height()), "-o", ppm, pdf});
    ASSERT_EQ(draw.status, 0) << draw.err;
    int rw = 0, rh = 0;
    std::string rendered = PpmPixels(ReadFile(ppm), &rw, &rh);
    ASSERT_EQ(rw, image.width());
    ASSERT_EQ(rh, image.height());
    EXPECT_LE(MaxDifference(rendered, look), c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Saves, EnginePages,
    ::testing::Values(
        PageCase{"bw_g4", [](const ScratchDir&) { return Bitonal(true); }, 4, false, "ccitt", 0},
        PageCase{"bw_g3", [](const ScratchDir&) { return Bitonal(true); }, 3, false, "ccitt", 0},
        PageCase{"bw_lzw", [](const ScratchDir&) { return Bitonal(false); }, 5, false, "", 0},
        PageCase{"bw_packbits", [](const ScratchDir&) { return Bitonal(true); }, 32773, false, "",
                 0},
        PageCase{"bw_zip_negative", [](const ScratchDir&) { return Bitonal(true); }, 32946, true,
                 "", 0},
        PageCase{"bw_zip_negative_min_is_black", [](const ScratchDir&) { return Bitonal(false); },
                 32946, true, "", 0},
        PageCase{"bw_none_negative", [](const ScratchDir&) { return Bitonal(true); }, 1, true, "",
                 0},
        PageCase{"grey_jpeg",
                 [](const ScratchDir& d) {
                     return Plasma(d, {"-colorspace", "gray"});
                 },
                 7, false, "jpeg", 24},
        PageCase{"grey_zip",
                 [](const ScratchDir& d) {
                     return Plasma(d, {"-colorspace", "gray"});
                 },
                 32946, false, "", 0},
        PageCase{"rgb_lzw", [](const ScratchDir& d) { return Plasma(d, {}); }, 5, false, "", 0},
        PageCase{"rgb_jpeg", [](const ScratchDir& d) { return Plasma(d, {}); }, 7, false, "jpeg",
                 48},
        PageCase{"rgb_packbits", [](const ScratchDir& d) { return Plasma(d, {}); }, 32773, false,
                 "", 0},
        PageCase{"palette_lzw",
                 [](const ScratchDir& d) {
                     return Plasma(d, {"-colors", "60"}, "PNG8:");
                 },
                 5, false, "", 0},
        PageCase{"two_colours",
                 [](const ScratchDir&) {
                     Image image = Bitonal(true);
                     image.set_palette({{200, 30, 30}, {20, 20, 160}});
                     return image;
                 },
                 5, false, "", 0}),
    [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
