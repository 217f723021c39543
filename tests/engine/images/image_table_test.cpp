// The image table and its XObjects as a PDF reader sees them: indexes, page
// resources, bands and their placement, masks, refusals and queries.
#include <gtest/gtest.h>
#include <tiffio.h>
#include <zlib.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/document.h"
#include "support/pdf_check.h"
#include "support/qpdf_json.h"
#include "support/run_command.h"
#include "support/tiff_fixture.h"

namespace tess::image_readers {
namespace {

using test::QpdfJson;
using test::RunCommand;
using test::TiffSpec;

// Names of the XObjects listed in a page's resources (stencil masks included).
std::vector<std::string> PageImageNames(const nlohmann::json& json, size_t page) {
    const std::string pageRef = json["pages"][page]["object"];
    const nlohmann::json& resources = json["qpdf"][1]["obj:" + pageRef]["value"]["/Resources"];
    const nlohmann::json& dict =
        resources.is_string() ? json["qpdf"][1]["obj:" + resources.get<std::string>()]["value"]
                              : resources;
    std::vector<std::string> names;
    if (dict.contains("/XObject"))
        for (const auto& [name, ref] : dict["/XObject"].items()) names.push_back(name);
    return names;
}

// The dictionary of the XObject a page lists under `name`.
const nlohmann::json& XObjectDict(const nlohmann::json& json, size_t page,
                                  const std::string& name) {
    const std::string pageRef = json["pages"][page]["object"];
    const std::string resources = json["qpdf"][1]["obj:" + pageRef]["value"]["/Resources"];
    const std::string ref = json["qpdf"][1]["obj:" + resources]["value"]["/XObject"][name];
    return json["qpdf"][1]["obj:" + ref]["stream"]["dict"];
}

// The page's content, all streams decoded and joined.
std::string PageContent(const std::string& pdf, const nlohmann::json& json, size_t page) {
    std::string content;
    for (const auto& ref : json["pages"][page]["contents"]) {
        const std::string r = ref;
        content += RunCommand({"qpdf", "--show-object=" + r.substr(0, r.find(' ')),
                               "--filtered-stream-data", pdf})
                       .out;
    }
    return content;
}

class ImageTableTest : public ::testing::Test {
  protected:
    test::ScratchDir dir;
    std::string Tiff(const std::string& name, const TiffSpec& spec) {
        const std::string path = dir / name;
        EXPECT_TRUE(test::WriteTiff(path, spec));
        return path;
    }
    std::string Gm(const std::string& name, const std::vector<std::string>& options,
                   const std::string& source = "gradient:red-blue") {
        const std::string path = dir / name;
        std::vector<std::string> argv = {"gm", "convert", "-size", "48x200", source};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back(path);
        EXPECT_EQ(RunCommand(argv).status, 0);
        return path;
    }
};

TEST_F(ImageTableTest, IndexesDoubleAndAreReused) {
    const std::string pdf = test::TestPdfPath("images-table-indexes");
    const std::string file = Tiff("small.tif", {.width = 4, .height = 4, .compression = 5});
    PdfDocument* document = PdfCreateDocument(pdf.c_str());
    for (int i = 0; i < 129; ++i)
        ASSERT_EQ(PdfOpenImageFile(document, kPdfImageTiff, file.c_str()), i);
    EXPECT_EQ(document->images.images.size(), 256u);
    PdfCloseImage(document, 3);
    EXPECT_EQ(PdfOpenImageFile(document, kPdfImageTiff, file.c_str()), 3);
    PdfBeginPage(document, 4, 4);
    PdfPlaceImage(document, 128, 0, 0, 1);
    PdfEndPage(document);
    ASSERT_EQ(PdfEndDocument(document), 1);
    EXPECT_TRUE(test::PdfIsClean(pdf));
}

TEST_F(ImageTableTest, PageResourcesListTheImagesDrawn) {
    const std::string pdf = test::TestPdfPath("images-table-resources");
    const std::string a = Tiff("a.tif", {.compression = 5});
    const std::string b = Tiff("b.tif", {.photometric = 0, .compression = 8});
    PdfDocument* document = PdfCreateDocument(pdf.c_str());
    const int ia = PdfOpenImageFile(document, kPdfImageTiff, a.c_str());
    const int ib = PdfOpenImageFile(document, kPdfImageTiff, b.c_str());
    PdfBeginPage(document, 200, 200);
    PdfPlaceImage(document, ia, 0, 0, 1);
    PdfPlaceImage(document, ib, 100, 100, 1);
    PdfEndPage(document);
    PdfBeginPage(document, 200, 200);
    PdfPlaceImage(document, ib, 0, 0, 2);
    // Opened in the middle of a page: the page's content continues in a new stream.
    const int ic = PdfOpenImageFile(document, kPdfImageTiff, a.c_str());
    PdfPlaceImage(document, ic, 0, 0, 1);
    PdfEndPage(document);
    ASSERT_EQ(PdfEndDocument(document), 1);
    ASSERT_TRUE(test::PdfIsClean(pdf));

    const nlohmann::json json = QpdfJson(pdf);
    EXPECT_EQ(PageImageNames(json, 0), (std::vector<std::string>{"/I0", "/I1"}));
    EXPECT_EQ(PageImageNames(json, 1), (std::vector<std::string>{"/I1", "/I2"}));
    EXPECT_EQ(json["pages"][1]["contents"].size(), 2u);
    EXPECT_EQ(json["pages"][0]["contents"].size(), 1u);
    EXPECT_NE(PageContent(pdf, json, 1).find("128 0 0 96 0 0 cm /I1 Do Q"), std::string::npos);
}

TEST_F(ImageTableTest, BandsArePlacedTopBandFirst) {
    const std::string pdf = test::TestPdfPath("images-table-bands");
    const std::string file =
        Tiff("bands.tif", {.width = 100, .height = 100, .compression = 5, .rowsPerStrip = 30});
    PdfDocument* document = PdfCreateDocument(pdf.c_str());
    const int image = PdfOpenImageFile(document, kPdfImageTiff, file.c_str());
    ASSERT_EQ(image, 0);
    EXPECT_EQ(document->images.refs.size(), 4u);
    PdfBeginPage(document, 100, 100);
    PdfPlaceImage(document, image, 0, 0, 1);
    PdfEndPage(document);
    ASSERT_EQ(PdfEndDocument(document), 1);
    ASSERT_TRUE(test::PdfIsClean(pdf));
    const nlohmann::json json = QpdfJson(pdf);
    const std::string content = PageContent(pdf, json, 0);
    EXPECT_NE(content.find("q 100 0 0 30 0 70 cm /I0 Do Q q 100 0 0 30 0 40 cm /I1 Do Q "
                           "q 100 0 0 30 0 10 cm /I2 Do Q q 100 0 0 10 0 0 cm /I3 Do Q"),
              std::string::npos)
        << content;
    std::vector<int> heights;
    for (const auto& i : json["pages"][0]["images"]) heights.push_back(i["height"]);
    EXPECT_EQ(heights, (std::vector<int>{30, 30, 30, 10}));
}

TEST_F(ImageTableTest, RefusedWithoutOutputOrPage) {
    const std::string file = Tiff("x.tif", {.compression = 5});
    PdfDocument* unopened = PdfNewDocument();
    EXPECT_EQ(PdfOpenImageFile(unopened, kPdfImageTiff, file.c_str()), -1);
    PdfDeleteDocument(unopened);

    const std::string pdf = test::TestPdfPath("images-table-no-page");
    PdfDocument* document = PdfCreateDocument(pdf.c_str());
    const int image = PdfOpenImageFile(document, kPdfImageTiff, file.c_str());
    const int64_t before = PdfOutputPosition(document);
    PdfPlaceImage(document, image, 0, 0, 1);  // no page open: nothing written
    EXPECT_EQ(PdfOutputPosition(document), before);
    EXPECT_FALSE(document->images.refs[0].flags & kXObjectUsedOnPage);
    // A closed image is not drawn either.
    PdfCloseImage(document, image);
    PdfBeginPage(document, 10, 10);
    PdfPlaceImage(document, image, 0, 0, 1);
    PdfEndPage(document);
    ASSERT_EQ(PdfEndDocument(document), 1);
    EXPECT_TRUE(test::PdfIsClean(pdf));
    EXPECT_TRUE(QpdfJson(pdf)["pages"][0]["images"].empty());
}

TEST_F(ImageTableTest, TransparencyMasksAndIgnoreMask) {
    const std::string gif = Gm("t.gif", {"-transparent", "#0000FF"});
    const std::string opaque = Gm("o.gif", {});
    const std::string mask = Gm("mask.png", {"-monochrome"});
    const std::string rgb = Gm("rgb.png", {"-depth", "8"});
    const std::string pdf = test::TestPdfPath("images-table-masks");
    PdfDocument* document = PdfCreateDocument(pdf.c_str());
    const int keyed = PdfOpenImageFile(document, kPdfImageGif, gif.c_str());
    document->ignoreImageMask = 1;
    const int ignored = PdfOpenImageFile(document, kPdfImageGif, gif.c_str());
    EXPECT_EQ(document->ignoreImageMask, 0);  // cleared by the XObject written
    document->ignoreImageMask = 1;
    const int ignoredOpaque = PdfOpenImageFile(document, kPdfImageGif, opaque.c_str());
    const int stencil = PdfOpenImage(document, "png", mask.c_str(), "mask", 0);
    const int masked = PdfOpenImage(document, "png", rgb.c_str(), "masked", stencil);
    EXPECT_EQ(PdfOpenImage(document, "png", rgb.c_str(), "masked", keyed), -1);  // not a mask
    EXPECT_EQ(PdfOpenImage(document, "png", rgb.c_str(), "bogus", 0), -1);
    for (int i : {keyed, ignored, ignoredOpaque, stencil, masked}) {
        ASSERT_GE(i, 0);
        PdfBeginPage(document, 48, 200);
        PdfPlaceImage(document, i, 0, 0, 1);
        PdfEndPage(document);
    }
    const int transparentIndex = document->images.images[keyed].colorKey[0];
    ASSERT_EQ(PdfEndDocument(document), 1);
    ASSERT_TRUE(test::PdfIsClean(pdf));

    const nlohmann::json json = QpdfJson(pdf);
    EXPECT_EQ(XObjectDict(json, 0, "/I0")["/Mask"],
              nlohmann::json::array({transparentIndex, transparentIndex}));
    EXPECT_FALSE(XObjectDict(json, 1, "/I1").contains("/Mask"));
    EXPECT_FALSE(XObjectDict(json, 2, "/I2").contains("/Mask"));  // never a key on index 0
    EXPECT_EQ(XObjectDict(json, 3, "/I3")["/ImageMask"], true);
    EXPECT_TRUE(XObjectDict(json, 4, "/I4")["/Mask"].is_string());  // the stencil's reference
    EXPECT_EQ(PageImageNames(json, 4), (std::vector<std::string>{"/I3", "/I4"}));
}

TEST_F(ImageTableTest, TiffPageOptions) {
    const std::string fax = Tiff("fax.tif", {.bits = 1, .photometric = 0, .compression = 4});
    const std::string banded =
        Tiff("banded.tif", {.photometric = 1, .compression = 5, .rowsPerStrip = 10});
    const std::string black = Tiff("black.tif", {.photometric = 1, .compression = 5});
    const std::string white = Tiff("white.tif", {.photometric = 0, .compression = 5});
    const std::string pdf = test::TestPdfPath("images-table-tiff-options");
    PdfDocument* document = PdfCreateDocument(pdf.c_str());
    const int stencil = PdfOpenImage(document, "tiff", fax.c_str(), "mask", 0);
    ASSERT_EQ(stencil, 0);
    struct {
        const std::string& file;
        const char* option;
        int parameter;
        bool opens;
    } cases[] = {
        {black, "masked", stencil, true},  // /Mask names the stencil
        {black, "invert", 0, true},        // /Decode[1 0]
        {white, "invert", 0, true},        // two inversions: no /Decode
        {black, "page", 1, true},
        {black, "mask", 0, false},           // a stencil mask needs 1-bit samples
        {banded, "masked", stencil, false},  // a masked image has one band
        {black, "masked", 7, false},         // no open image 7
        {black, "colorize", 0, false},       // no colour space defined
        {black, "bogus", 0, false},
    };
    std::vector<int> opened;
    for (const auto& c : cases) {
        const int image = PdfOpenImage(document, "tiff", c.file.c_str(), c.option, c.parameter);
        EXPECT_EQ(image >= 0, c.opens) << c.option << " " << c.file;
        if (image >= 0) opened.push_back(image);
    }
    ASSERT_EQ(opened.size(), 4u);
    // The refused opens wrote nothing: only the stencil and the four images.
    EXPECT_EQ(document->images.refs.size(), 5u);
    const int32_t stencilObject = document->images.refs[0].objectNumber;
    for (int image : opened) {
        PdfBeginPage(document, 64, 48);
        PdfPlaceImage(document, image, 0, 0, 1);
        PdfEndPage(document);
    }
    ASSERT_EQ(PdfEndDocument(document), 1);
    ASSERT_TRUE(test::PdfIsClean(pdf));

    const nlohmann::json json = QpdfJson(pdf);
    EXPECT_EQ(PageImageNames(json, 0), (std::vector<std::string>{"/I0", "/I1"}));
    EXPECT_EQ(XObjectDict(json, 0, "/I0")["/ImageMask"], true);
    EXPECT_EQ(XObjectDict(json, 0, "/I1")["/Mask"], std::to_string(stencilObject) + " 0 R");
    EXPECT_EQ(XObjectDict(json, 1, "/I2")["/Decode"], nlohmann::json::array({1, 0}));
    EXPECT_FALSE(XObjectDict(json, 2, "/I3").contains("/Decode"));
    EXPECT_FALSE(XObjectDict(json, 3, "/I4").contains("/Decode"));
}

TEST_F(ImageTableTest, JpegRulesOfTheDocument) {
    const std::string progressive = Gm("p.jpg", {"-interlace", "line"});
    const std::string pdf = test::TestPdfPath("images-table-jpeg12");
    PdfDocument* document = PdfNewDocument();
    PdfSetCompatibility(document, 12);
    ASSERT_EQ(PdfOpenOutputFile(document, pdf.c_str()), 1);
    EXPECT_EQ(PdfOpenImageFile(document, kPdfImageJpeg, progressive.c_str()), -1);
    PdfSetCompatibility(document, 14);
    // "ignoremask" concerns transparency, which a JPEG does not have.
    document->ignoreImageMask = 1;
    const int image = PdfOpenImageFile(document, kPdfImageJpeg, progressive.c_str());
    EXPECT_EQ(image, 0);
    EXPECT_EQ(document->ignoreImageMask, 0);
    // The same for a TIFF page.
    document->ignoreImageMask = 1;
    const std::string tiff = Tiff("t.tif", {.compression = 5});
    EXPECT_EQ(PdfOpenImageFile(document, kPdfImageTiff, tiff.c_str()), 1);
    PdfBeginPage(document, 100, 100);
    PdfPlaceImage(document, image, 0, 0, 1);
    PdfEndPage(document);
    ASSERT_EQ(PdfEndDocument(document), 1);
    EXPECT_TRUE(test::PdfIsClean(pdf));
}

TEST_F(ImageTableTest, CcittColumnsUncompressedDocumentAndEncryption) {
    const std::string fax = Tiff(
        "fax.tif", {.width = 1728, .height = 8, .bits = 1, .photometric = 0, .compression = 4});
    const std::string wide = Tiff(
        "wide.tif", {.width = 2480, .height = 8, .bits = 1, .photometric = 0, .compression = 4});
    const std::string grey = Tiff("grey.tif", {.compression = 1});
    const std::string pdf = test::TestPdfPath("images-table-level0-encrypted");
    PdfDocument* document = PdfCreateDocument(pdf.c_str());
    ASSERT_EQ(PdfSetSecurity(document, 1, 0, 16, "owner", "user"), 1);
    PdfSetCompressLevel(document, 0);
    for (const std::string& file : {fax, wide, grey}) {
        const int i = PdfOpenImageFile(document, kPdfImageTiff, file.c_str());
        ASSERT_GE(i, 0);
        PdfBeginPage(document, 100, 100);
        PdfPlaceImage(document, i, 0, 0, 0.04f);
        PdfEndPage(document);
    }
    ASSERT_EQ(PdfEndDocument(document), 1);
    ASSERT_TRUE(test::PdfIsClean(pdf, "user"));
    const nlohmann::json json = QpdfJson(pdf, "user");
    EXPECT_FALSE(XObjectDict(json, 0, "/I0")["/DecodeParms"][0].contains("/Columns"));
    EXPECT_EQ(XObjectDict(json, 1, "/I1")["/DecodeParms"][0]["/Columns"], 2480);
    EXPECT_FALSE(XObjectDict(json, 2, "/I2").contains("/Filter"));
}

// Sets the inline value of a one-value tag in a little-endian classic TIFF.
void PatchTag(std::string& tiff, uint16_t tag, uint32_t value) {
    auto u16 = [&](size_t at) { return uint16_t(uint8_t(tiff[at]) | uint8_t(tiff[at + 1]) << 8); };
    uint32_t ifd;
    std::memcpy(&ifd, tiff.data() + 4, 4);
    const uint16_t count = u16(ifd);
    for (uint16_t i = 0; i < count; ++i) {
        const size_t entry = ifd + 2 + size_t{i} * 12;
        if (u16(entry) != tag) continue;
        if (u16(entry + 2) == 3) value &= 0xFFFF;  // SHORT
        std::memcpy(tiff.data() + entry + 8, &value, 4);
        return;
    }
    ADD_FAILURE() << "tag " << tag << " not found";
}

TEST_F(ImageTableTest, HostileFilesAreRefusedAndLeaveNothing) {
    std::vector<std::string> files;
    auto patched = [&](const std::string& name, const TiffSpec& spec,
                       std::vector<std::pair<uint16_t, uint32_t>> tags) {
        std::string bytes = test::ReadFile(Tiff(name, spec));
        for (auto [tag, value] : tags) PatchTag(bytes, tag, value);
        test::WriteFile(dir / name, bytes);
        files.push_back(dir / name);
    };
    patched("count-past-end.tif", {.compression = 5}, {{TIFFTAG_STRIPBYTECOUNTS, 1u << 30}});
    patched("offset-past-end.tif", {.bits = 1, .photometric = 0, .compression = 4},
            {{TIFFTAG_STRIPOFFSETS, 1u << 20}});
    patched("huge-decoded.tif", {.compression = 1},
            {{TIFFTAG_IMAGEWIDTH, 60000}, {TIFFTAG_IMAGELENGTH, 60000}});
    patched("huge-passed.tif", {.compression = 5},
            {{TIFFTAG_IMAGEWIDTH, 60000}, {TIFFTAG_IMAGELENGTH, 60000}});
    files.push_back(Tiff("tiled-lzw.tif", {.compression = 5, .tileSize = 16}));
    test::WriteFile(dir / "length0.jpg", std::string("\xFF\xD8\xFF\xE1\x00\x00\xFF\xC0", 8));
    test::WriteFile(dir / "text.png", "not a picture");
    test::WriteFile(dir / "text.gif", "GIF89a");
    const std::string cutGif = Gm("cut.gif", {});
    const std::string gifBytes = test::ReadFile(cutGif);
    test::WriteFile(cutGif, gifBytes.substr(0, gifBytes.size() / 2));

    const std::string pdf = test::TestPdfPath("images-table-hostile");
    PdfDocument* document = PdfCreateDocument(pdf.c_str());
    const int32_t objectsBefore = document->objects.last;
    for (const std::string& file : files)
        EXPECT_EQ(PdfOpenImageFile(document, kPdfImageTiff, file.c_str()), -1) << file;
    EXPECT_EQ(PdfOpenImageFile(document, kPdfImageJpeg, (dir / "length0.jpg").c_str()), -1);
    EXPECT_EQ(PdfOpenImageFile(document, kPdfImagePng, (dir / "text.png").c_str()), -1);
    EXPECT_EQ(PdfOpenImageFile(document, kPdfImageGif, (dir / "text.gif").c_str()), -1);
    EXPECT_EQ(PdfOpenImageFile(document, kPdfImageGif, cutGif.c_str()), -1);
    EXPECT_EQ(PdfOpenImageFile(document, 7, (dir / "text.gif").c_str()), -1);
    EXPECT_EQ(PdfOpenImage(document, "bmp", (dir / "text.gif").c_str(), "", 0), -1);
    EXPECT_EQ(document->objects.last, objectsBefore);
    EXPECT_TRUE(document->images.refs.empty());
    PdfBeginPage(document, 10, 10);
    PdfEndPage(document);
    ASSERT_EQ(PdfEndDocument(document), 1);
    EXPECT_TRUE(test::PdfIsClean(pdf));
}

TEST_F(ImageTableTest, PageSizeMustBeBackedByItsData) {
    // Size tags raised far past what the few stored bytes can hold, with one strip
    // for the whole page: the page is refused before a raster is allocated or an
    // image of garbage size is written.
    std::vector<std::string> hostile;
    for (uint16_t compression : std::initializer_list<uint16_t>{1, 4, 5, 8, 32773}) {
        const std::string name = "big-" + std::to_string(compression) + ".tif";
        std::string bytes = test::ReadFile(
            Tiff(name, {.bits = uint16_t(compression == 4 ? 1 : 8), .compression = compression}));
        for (uint16_t tag : std::initializer_list<uint16_t>{TIFFTAG_IMAGEWIDTH, TIFFTAG_IMAGELENGTH,
                                                            TIFFTAG_ROWSPERSTRIP})
            PatchTag(bytes, tag, 16000);
        test::WriteFile(dir / name, bytes);
        hostile.push_back(dir / name);
    }
    // The most compressible pages there are, all white, stay accepted.
    std::vector<std::string> white;
    for (const char* compress : {"Group4", "Zip", "LZW", "RLE", "None"}) {
        const std::string path = dir / (std::string("white-") + compress + ".tif");
        ASSERT_EQ(RunCommand({"gm", "convert", "-size", "2000x3000", "xc:white", "-depth", "8",
                              "-type", std::string(compress) == "Group4" ? "bilevel" : "grayscale",
                              "-compress", compress, path})
                      .status,
                  0);
        white.push_back(path);
    }

    const std::string pdf = test::TestPdfPath("images-table-size-vs-data");
    PdfDocument* document = PdfCreateDocument(pdf.c_str());
    for (const std::string& file : hostile)
        EXPECT_EQ(PdfOpenImageFile(document, kPdfImageTiff, file.c_str()), -1) << file;
    EXPECT_TRUE(document->images.refs.empty());
    for (const std::string& file : white) {
        const int image = PdfOpenImageFile(document, kPdfImageTiff, file.c_str());
        ASSERT_GE(image, 0) << file;
        PdfBeginPage(document, 200, 300);
        PdfPlaceImage(document, image, 0, 0, 0.1f);
        PdfEndPage(document);
        PdfCloseImage(document, image);
    }
    ASSERT_EQ(PdfEndDocument(document), 1);
    EXPECT_TRUE(test::PdfIsClean(pdf));
}

TEST_F(ImageTableTest, PngSizeMustBeBackedByItsData) {
    // IHDR width and height raised to 16000 (CRC made good again): the few stored
    // bytes cannot hold that image, passed through (plain RGB) or decoded (16-bit
    // with alpha), so the open fails before anything is allocated or written.
    std::vector<std::string> hostile;
    for (const auto& [name, options] :
         std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"big-rgb.png", {"-depth", "8"}}, {"big-rgba16.png", {"-matte", "-depth", "16"}}}) {
        std::string bytes = test::ReadFile(Gm(name, options));
        ASSERT_EQ(bytes.compare(12, 4, "IHDR"), 0);
        for (size_t at : {16u, 20u}) bytes.replace(at, 4, std::string("\0\0\x3E\x80", 4));
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + 12), 17);
        for (int k = 0; k < 4; ++k) bytes[29 + k] = static_cast<char>(crc >> (24 - 8 * k));
        test::WriteFile(dir / name, bytes);
        hostile.push_back(dir / name);
    }
    // The most compressible picture there is stays accepted.
    const std::string white = dir / "white.png";
    ASSERT_EQ(RunCommand({"gm", "convert", "-size", "2000x3000", "xc:white", "-depth", "8", "-type",
                          "grayscale", white})
                  .status,
              0);

    const std::string pdf = test::TestPdfPath("images-table-png-size-vs-data");
    PdfDocument* document = PdfCreateDocument(pdf.c_str());
    int32_t width = 0, height = 0;
    for (const std::string& file : hostile) {
        // The header itself is readable: the size query answers it.
        EXPECT_EQ(PdfGetImageSize(document, file.c_str(), kPdfImagePng, 1, &width, &height), 1);
        EXPECT_EQ(width, 16000);
        EXPECT_EQ(PdfOpenImageFile(document, kPdfImagePng, file.c_str()), -1) << file;
    }
    EXPECT_TRUE(document->images.refs.empty());
    const int image = PdfOpenImageFile(document, kPdfImagePng, white.c_str());
    EXPECT_GE(image, 0);
    PdfBeginPage(document, 200, 300);
    if (image >= 0) PdfPlaceImage(document, image, 0, 0, 0.1f);
    PdfEndPage(document);
    ASSERT_EQ(PdfEndDocument(document), 1);
    EXPECT_TRUE(test::PdfIsClean(pdf));
}

TEST_F(ImageTableTest, PackBitsNoOpHeaderPageIsDecodedNotPassedThrough) {
    // Two rows of 16 grey samples; the strip is rewritten with a 0x80 header between
    // the rows, which TIFF skips and RunLengthDecode would take for the end.
    const TiffSpec spec{.width = 16, .height = 2, .compression = 32773};
    std::string bytes = test::ReadFile(Tiff("noop.tif", spec));
    const std::vector<uint8_t> rows = test::PatternPixels(spec);
    std::string strip = "\x0F" + std::string(rows.begin(), rows.begin() + 16) + "\x80" + "\x0F" +
                        std::string(rows.begin() + 16, rows.end());
    const uint32_t offset = static_cast<uint32_t>(bytes.size());
    bytes += strip;
    PatchTag(bytes, TIFFTAG_STRIPOFFSETS, offset);
    PatchTag(bytes, TIFFTAG_STRIPBYTECOUNTS, static_cast<uint32_t>(strip.size()));
    test::WriteFile(dir / "noop.tif", bytes);

    const std::string pdf = test::TestPdfPath("images-table-packbits-noop");
    PdfDocument* document = PdfCreateDocument(pdf.c_str());
    const int image = PdfOpenImageFile(document, kPdfImageTiff, (dir / "noop.tif").c_str());
    ASSERT_EQ(image, 0);
    EXPECT_EQ(document->images.images[0].passThrough, 0);
    PdfBeginPage(document, 16, 2);
    PdfPlaceImage(document, image, 0, 0, 1);
    PdfEndPage(document);
    ASSERT_EQ(PdfEndDocument(document), 1);
    ASSERT_TRUE(test::PdfIsClean(pdf));
    const nlohmann::json json = QpdfJson(pdf);
    const std::string ref = json["pages"][0]["images"][0]["object"];
    EXPECT_EQ(RunCommand({"qpdf", "--show-object=" + ref.substr(0, ref.find(' ')),
                          "--filtered-stream-data", pdf})
                  .out,
              std::string(rows.begin(), rows.end()));
}

TEST_F(ImageTableTest, TruncatedPngIsRefused) {
    const std::string png = Gm("cut.png", {"-depth", "8"});
    std::string bytes = test::ReadFile(png);
    test::WriteFile(png, bytes.substr(0, bytes.size() - 60));
    const std::string pdf = test::TestPdfPath("images-table-png-cut");
    PdfDocument* document = PdfCreateDocument(pdf.c_str());
    EXPECT_EQ(PdfOpenImageFile(document, kPdfImagePng, png.c_str()), -1);
    EXPECT_TRUE(document->images.refs.empty());
    PdfBeginPage(document, 10, 10);
    PdfEndPage(document);
    ASSERT_EQ(PdfEndDocument(document), 1);
    EXPECT_TRUE(test::PdfIsClean(pdf));
}

TEST_F(ImageTableTest, MergesDrawnImagesIntoExistingResources) {
    const std::string file = Tiff("m.tif", {.compression = 5});
    const std::string pdf = test::TestPdfPath("images-table-merge");
    PdfDocument* document = PdfCreateDocument(pdf.c_str());
    const int a = PdfOpenImageFile(document, kPdfImageTiff, file.c_str());
    const int b = PdfOpenImageFile(document, kPdfImageTiff, file.c_str());
    const int32_t na = document->images.refs[0].objectNumber;
    const int32_t nb = document->images.refs[1].objectNumber;
    const std::string ia = "/I0 " + std::to_string(na) + " 0 R ";
    const std::string ib = "/I1 " + std::to_string(nb) + " 0 R ";
    struct {
        std::string before, after;
    } cases[] = {
        {"<</Font<</F1 5 0 R>>>>", "<</XObject << " + ia + ib + " >> /Font<</F1 5 0 R>>>>"},
        {"<< /XObject << /Im9 9 0 R >> >>", "<< /XObject << /Im9 9 0 R " + ia + ib + ">> >>"},
        {"<</XObject 12 0 R>>", "<</XObject 12 0 R>>"},  // left for the object reader
    };
    for (const auto& c : cases) {
        PdfBeginPage(document, 10, 10);
        PdfPlaceImage(document, a, 0, 0, 1);
        PdfPlaceImage(document, b, 0, 0, 1);
        std::string resources = c.before;
        PdfMergeXObjectResources(document, resources);
        EXPECT_EQ(resources, c.after);
        // This page is a new one: its own resources must list what it draws.
        PdfPlaceImage(document, a, 0, 0, 1);
        PdfPlaceImage(document, b, 0, 0, 1);
        PdfEndPage(document);
    }
    ASSERT_EQ(PdfEndDocument(document), 1);
    EXPECT_TRUE(test::PdfIsClean(pdf));
}

TEST_F(ImageTableTest, PagesOpenInAnyOrderAndFollowTheFileAsItIsNow) {
    auto pages = [](std::vector<uint32_t> widths) {
        std::vector<TiffSpec> specs;
        for (uint32_t w : widths) specs.push_back({.width = w, .height = 8, .compression = 5});
        return specs;
    };
    const std::string path = dir / "pages.tif";
    ASSERT_TRUE(test::WriteTiff(path, pages({10, 20, 30, 40})));
    // Big TIFF keeps its directory offsets in 8 bytes.
    const std::string big = dir / "big.tif";
    {
        std::unique_ptr<TIFF, void (*)(TIFF*)> t(TIFFOpen(big.c_str(), "w8"), TIFFClose);
        ASSERT_TRUE(t);
        std::vector<uint8_t> row(50);
        for (uint32_t w : {11u, 22u, 33u}) {
            TIFFSetField(t.get(), TIFFTAG_IMAGEWIDTH, w);
            TIFFSetField(t.get(), TIFFTAG_IMAGELENGTH, 2u);
            TIFFSetField(t.get(), TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(t.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
            TIFFSetField(t.get(), TIFFTAG_COMPRESSION, COMPRESSION_LZW);
            for (uint32_t y = 0; y < 2; ++y)
                ASSERT_GE(TIFFWriteScanline(t.get(), row.data(), y, 0), 0);
            ASSERT_TRUE(TIFFWriteDirectory(t.get()));
        }
    }
    const std::string pdf = test::TestPdfPath("images-table-page-order");
    PdfDocument* document = PdfCreateDocument(pdf.c_str());
    auto width = [&](const std::string& file, int page) {
        const int image = PdfOpenImagePage(document, kPdfImageTiff, file.c_str(), page);
        if (image < 0) return -1;
        const int w = static_cast<int>(document->images.images[size_t(image)].width);
        PdfCloseImage(document, image);
        return w;
    };
    int32_t w = 0, h = 0;
    struct {
        const std::string& file;
        int page, width;
    } steps[] = {
        {path, 3, 30}, {path, 1, 10}, {path, 4, 40}, {path, 2, 20}, {path, 5, -1},
        {big, 2, 22},  {big, 3, 33},  {big, 1, 11},  {big, 4, -1},  {path, 4, 40},
    };
    for (const auto& s : steps)
        EXPECT_EQ(width(s.file, s.page), s.width) << s.file << " page " << s.page;
    EXPECT_EQ(PdfGetImageSize(document, path.c_str(), kPdfImageTiff, 3, &w, &h), 1);
    EXPECT_EQ(w, 30);

    // The file rewritten under the same name: its new pages, not the old places.
    std::filesystem::remove(path);
    ASSERT_TRUE(test::WriteTiff(path, pages({7, 8})));
    EXPECT_EQ(width(path, 2), 8);
    EXPECT_EQ(width(path, 3), -1);
    EXPECT_EQ(PdfGetImageSize(document, path.c_str(), kPdfImageTiff, 2, &w, &h), 1);
    EXPECT_EQ(w, 8);

    // A chain that loops back to the first page ends with the pages before the loop.
    std::string bytes = test::ReadFile(path);
    uint32_t first;
    std::memcpy(&first, bytes.data() + 4, 4);
    uint32_t ifd = first;
    for (int n = 0; n < 2; ++n) {
        uint16_t entries;
        std::memcpy(&entries, bytes.data() + ifd, 2);
        const size_t next = ifd + 2 + size_t{entries} * 12;
        if (n == 1) std::memcpy(bytes.data() + next, &first, 4);
        std::memcpy(&ifd, bytes.data() + next, 4);
    }
    test::WriteFile(dir / "loop.tif", bytes);
    const std::string loop = dir / "loop.tif";
    EXPECT_EQ(width(loop, 2), 8);
    EXPECT_EQ(width(loop, 3), -1);
    EXPECT_EQ(width(loop, 3), -1);
    PdfBeginPage(document, 10, 10);
    PdfEndPage(document);
    ASSERT_EQ(PdfEndDocument(document), 1);
    EXPECT_TRUE(test::PdfIsClean(pdf));
}

TEST_F(ImageTableTest, FileQueries) {
    const std::string pages = dir / "pages.tif";
    ASSERT_TRUE(test::WriteTiff(pages, std::vector<TiffSpec>{
                                           {.width = 10, .height = 11},
                                           {.width = 20, .height = 21},
                                           {.width = 30,
                                            .height = 31,
                                            .xResolution = 118.11f,
                                            .yResolution = 59.055f,
                                            .resolutionUnit = 3},
                                       }));
    const std::string jpeg = Gm("r.jpg", {"-units", "PixelsPerInch", "-density", "300x150"});
    const std::string png = Gm("r.png", {"-units", "PixelsPerCentimeter", "-density", "118.11"});
    const std::string gif = Gm("r.gif", {});
    PdfDocument* document = PdfNewDocument();
    int32_t w = 0, h = 0;
    struct {
        const std::string& file;
        int kind, page, width, height, x, y;
    } cases[] = {
        {pages, kPdfImageTiff, 0, 10, 11, 0, 0},     {pages, kPdfImageTiff, 1, 10, 11, 0, 0},
        {pages, kPdfImageTiff, 2, 20, 21, 0, 0},     {pages, kPdfImageTiff, 3, 30, 31, 299, 149},
        {jpeg, kPdfImageJpeg, 1, 48, 200, 300, 150}, {png, kPdfImagePng, 1, 48, 200, 299, 299},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + " page " + std::to_string(c.page));
        ASSERT_EQ(PdfGetImageSize(document, c.file.c_str(), c.kind, c.page, &w, &h), 1);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        ASSERT_EQ(PdfGetImageResolution(document, c.file.c_str(), c.kind, c.page, &w, &h), 1);
        EXPECT_EQ(w, c.x);
        EXPECT_EQ(h, c.y);
    }
    EXPECT_EQ(PdfGetImageSize(document, pages.c_str(), kPdfImageTiff, 4, &w, &h), -1);
    EXPECT_EQ(PdfGetImageSize(document, pages.c_str(), kPdfImageTiff, -1, &w, &h), -1);
    EXPECT_EQ(PdfGetImageSize(document, gif.c_str(), kPdfImageGif, 1, &w, &h), -1);
    EXPECT_EQ(PdfGetImageSize(document, jpeg.c_str(), kPdfImagePng, 1, &w, &h), -1);
    EXPECT_EQ(PdfCountTiffPages(document, pages.c_str()), 3);
    EXPECT_EQ(PdfCountTiffPages(document, jpeg.c_str()), -1);
    PdfDeleteDocument(document);
}

}  // namespace
}  // namespace tess::image_readers
