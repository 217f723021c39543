// Pages as their image files mean them, through the built tessaline-cli: CMYK JPEG
// files with and without Adobe's marker, tiled TIFF pages of every sample kind, and
// page sides that keep the image's proportions. Each page is rendered by mutool at
// the source's size and compared with the decoded source.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "api/fixtures.h"
#include "quiet_run.h"
#include "support/page_render.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

namespace {

using namespace tess::test;

// Converts `input` with the given options into build/test-pdfs/<name>.pdf, checks the
// file and renders its first page at w x h.
Raster ConvertAndRender(const std::string& program, const std::string& input,
                        const std::string& name, std::vector<std::string> options, int w, int h) {
    const std::string pdf = TestPdfPath(name);
    std::vector<std::string> args = {"-i", input, "-o", pdf, "-#", "1"};
    args.insert(args.end(), options.begin(), options.end());
    CommandResult r = RunQuietProgram(program, args);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(PdfIsClean(pdf));
    Raster page;
    EXPECT_TRUE(RenderPage(pdf, 1, w, h, page)) << pdf;
    return page;
}

TEST(ImageFidelity, CmykJpegWithAndWithoutAdobeMarker) {
    ScratchDir dir;
    // The colours meet on the 16-pixel blocks of the JPEG's subsampled colour, so
    // that quality 75 blurs only their edges, which are a small part of the page.
    const int w = 512, h = 192;
    for (bool adobe : {true, false}) {
        const std::string path = dir / (adobe ? "adobe.jpg" : "plain.jpg");
        Raster source;
        ASSERT_TRUE(WriteCmykJpeg(path, w, h, adobe, source));
        ASSERT_GT(Psnr(source, CmykPicture(w, h)), 30) << path << ": the fixture itself";
        for (const char* quality : {"75", "0"}) {
            SCOPED_TRACE(path + " -Q " + quality);
            const std::string name =
                std::string("cmyk-") + (adobe ? "adobe" : "plain") + "-q" + quality;
            Raster page =
                ConvertAndRender("tessaline-cli-alder", path, name, {"-Q", quality}, w, h);
            EXPECT_GE(Psnr(page, source), 30);
        }
    }
}

// Every sample kind converts tiled as it does in strips: the page is the decoded
// source, pixel for pixel where the compressions chosen are lossless (colour
// palettes always become JPEG). The page is not a whole number of 16-pixel tiles,
// so the tiles at its edges are partly padding.
TEST(ImageFidelity, TiledPagesConvertAsStripsDo) {
    ScratchDir dir;
    const struct {
        const char* name;
        PageKind kind;
        bool lossless;
    } kinds[] = {{"1-bit", PageKind::kBilevel, true},
                 {"8-bit grey", PageKind::kGrey8, true},
                 {"16-bit grey", PageKind::kGrey16, true},
                 {"float grey", PageKind::kGreyFloat, true},
                 {"double RGB", PageKind::kRgbDouble, true},
                 {"16-bit RGB", PageKind::kRgb16, true},
                 {"palette", PageKind::kPalette8, false},
                 {"RGB", PageKind::kRgb, true},
                 {"RGBA", PageKind::kRgba, true},
                 {"grey and alpha", PageKind::kGreyAlpha, true},
                 {"Lab", PageKind::kLab16, false},
                 {"CMYK", PageKind::kCmyk, true}};
    for (const auto& k : kinds) {
        for (int tile : {0, 16, 256}) {
            for (int compression : {1, 8}) {  // none, Deflate
                SCOPED_TRACE(std::string(k.name) +
                             (tile ? " in tiles of " + std::to_string(tile) : " in strips") +
                             ", compression " + std::to_string(compression));
                TiffPage page;
                page.kind = k.kind;
                page.width = 72;
                page.height = 40;
                page.compression = compression;
                page.tileSize = tile;
                const std::string tif = dir / "page.tif";
                ASSERT_TRUE(WriteTiff(tif, {page}));
                std::string name = std::string("tiled-") + k.name + "-" + std::to_string(tile) +
                                   "-" + std::to_string(compression);
                std::replace(name.begin(), name.end(), ' ', '-');
                Raster rendered = ConvertAndRender("tessaline-cli", tif, name,
                                                   {"-C", "zip", "-G", "zip", "-B", "zip"}, 72, 40);
                if (k.lossless)
                    EXPECT_EQ(DifferentPixels(rendered, ExpectedPixels(page)), 0);
                else
                    EXPECT_GE(Psnr(rendered, ExpectedPixels(page)), 30);
            }
        }
    }
}

// A page stands as its Orientation tag says, whatever its kind and whatever the
// compression it gets: its own (its data passed through where it would be),
// another lossless one, or the default JPEG. Pages stored by columns are turned
// a quarter round, their page as tall as the stored picture is wide.
TEST(ImageFidelity, EveryOrientationStandsUprightWhateverTheCompression) {
    ScratchDir dir;
    const struct {
        const char* name;
        PageKind kind;
        int compression;
        std::vector<std::vector<std::string>> options;  // lossless; the last may be JPEG
        bool lastIsJpeg;
    } kinds[] = {
        {"Group 4", PageKind::kBilevel, 4, {{}, {"-B", "lzw"}}, false},
        {"PackBits grey", PageKind::kGrey8, 32773, {{"-G", "packbits"}, {"-G", "zip"}, {}}, true},
        {"Deflate RGB", PageKind::kRgb, 8, {{"-C", "zip"}, {"-C", "lzw"}, {}}, true},
        {"LZW RGBA", PageKind::kRgba, 5, {{"-C", "lzw"}}, false},
    };
    for (const auto& k : kinds) {
        for (int orientation = 1; orientation <= 8; ++orientation) {
            TiffPage page;
            page.kind = k.kind;
            page.width = 40;
            page.height = 24;
            page.compression = k.compression;
            page.orientation = orientation;
            const std::string tif = dir / "page.tif";
            ASSERT_TRUE(WriteTiff(tif, {page}));
            const Raster expected = Upright(ExpectedPixels(page), orientation);
            for (size_t o = 0; o < k.options.size(); ++o) {
                std::string label = std::string(k.name) + " orientation " +
                                    std::to_string(orientation) + " option set " +
                                    std::to_string(o);
                SCOPED_TRACE(label);
                std::replace(label.begin(), label.end(), ' ', '-');
                const Raster rendered = ConvertAndRender("tessaline-cli", tif, label, k.options[o],
                                                         expected.width, expected.height);
                ASSERT_EQ(rendered.width, expected.width);
                if (k.lastIsJpeg && o + 1 == k.options.size())
                    EXPECT_GE(Psnr(rendered, expected), 30);
                else
                    EXPECT_EQ(DifferentPixels(rendered, expected), 0);
            }
        }
    }
}

// Makes a file with an outside tool and reads what the tools mean by it as a PPM.
::testing::AssertionResult ToolWrites(const std::vector<std::string>& argv) {
    CommandResult r = RunCommand(argv);
    if (r.status == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << argv[0] << ": " << r.err;
}

const char* const kImageMagick = "convert-im6.q16";

// A Photoshop file whose composite has transparency (ImageMagick marks it with a
// negative layer count), over colours that are not white where it is transparent:
// the page is the picture over white, through the outside converter, in the colour
// class's LZW and in the default JPEG.
TEST(ImageFidelity, TransparentPhotoshopPagesAreDrawnOverWhite) {
    ScratchDir dir;
    const int w = 96, h = 64;
    // Red to blue under an alpha falling from opaque in the middle to transparent
    // in the corners; a transparent band along the bottom.
    ASSERT_TRUE(ToolWrites({kImageMagick, "-size", "96x64", "gradient:#e02010-#2030c0", "(",
                            "-size", "96x64", "radial-gradient:white-black", "-fill", "black",
                            "-draw", "rectangle 0,56 95,63", ")", "-alpha", "off", "-compose",
                            "CopyOpacity", "-composite", dir / "src.png"}));
    ASSERT_TRUE(ToolWrites({kImageMagick, dir / "src.png", "-background", "white", "-flatten",
                            "-depth", "8", dir / "over-white.ppm"}));
    Raster expected;
    ASSERT_TRUE(ReadPnm(dir / "over-white.ppm", expected));
    for (const char* compress : {"RLE", "None"}) {
        const std::string psd = dir / (std::string("a-") + compress + ".psd");
        ASSERT_TRUE(
            ToolWrites({kImageMagick, dir / "src.png", "-depth", "8", "-compress", compress, psd}));
        for (const bool lzw : {true, false}) {
            SCOPED_TRACE(std::string(compress) + (lzw ? " -C lzw" : " by default"));
            const std::vector<std::string> options =
                lzw ? std::vector<std::string>{"-C", "lzw"} : std::vector<std::string>{};
            const Raster page = ConvertAndRender(
                "tessaline-cli-alder", psd,
                std::string("psd-alpha-") + compress + (lzw ? "-lzw" : ""), options, w, h);
            EXPECT_GE(Psnr(page, expected), lzw ? 45 : 30);
            // The transparent band is white, not the red and blue under it (JPEG
            // blurs the colour of its edge a little).
            ASSERT_EQ(page.width, w);
            const int floor = lzw ? 255 : 245;
            for (int x = 0; x < w; x += 5) {
                const Rgb8 c = page.at(x, 60);
                EXPECT_TRUE(c.r >= floor && c.g >= floor && c.b >= floor)
                    << x << ": " << int{c.r} << "," << int{c.g} << "," << int{c.b};
            }
        }
    }
}

// A CIELab TIFF page as LittleCMS writes it from an sRGB picture (a white band at
// the top): the page is the picture again, its D50 white adapted to sRGB's D65, and
// white exactly white.
TEST(ImageFidelity, LabPagesBecomeTheirSrgbPicture) {
    ScratchDir dir;
    const int w = 96, h = 64;
    ASSERT_TRUE(ToolWrites({kImageMagick, "-size", "96x64", "gradient:#f0c020-#106040", "-fill",
                            "white", "-draw", "rectangle 0,0 95,7", "-fill", "#c03090", "-draw",
                            "rectangle 48,32 79,63", "-depth", "8", "-type", "truecolor",
                            "-compress", "none", dir / "rgb.tif"}));
    ASSERT_TRUE(ToolWrites({kImageMagick, dir / "rgb.tif", dir / "rgb.ppm"}));
    ASSERT_TRUE(ToolWrites({"tificc", "-o*Lab", "-t1", dir / "rgb.tif", dir / "lab.tif"}));
    Raster expected;
    ASSERT_TRUE(ReadPnm(dir / "rgb.ppm", expected));
    for (const bool lzw : {true, false}) {
        SCOPED_TRACE(lzw ? "-C lzw" : "by default");
        const std::vector<std::string> options =
            lzw ? std::vector<std::string>{"-C", "lzw"} : std::vector<std::string>{};
        const Raster page = ConvertAndRender("tessaline-cli", dir / "lab.tif",
                                             lzw ? "lab-lzw" : "lab-jpeg", options, w, h);
        EXPECT_GE(Psnr(page, expected), lzw ? 34 : 30);
        ASSERT_EQ(page.width, w);
        if (!lzw) continue;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(page.at(x, y), (Rgb8{255, 255, 255})) << x << "," << y;
    }
}

// A JPEG-compressed TIFF page cannot go into the PDF as it is stored. With no
// compression named it keeps its own codec, so it is encoded as JPEG again at the
// -Q quality (75 for -Q 0), a second loss; -C zip keeps the decoded page as it is.
TEST(ImageFidelity, AJpegTiffPageIsEncodedAgainUnlessALosslessCompressionIsNamed) {
    ScratchDir dir;
    const int w = 96, h = 64;
    ASSERT_TRUE(ToolWrites({kImageMagick, "-size", "96x64", "gradient:#f0c020-#106040", "-fill",
                            "#c03090", "-draw", "rectangle 48,32 79,63", "-depth", "8", "-type",
                            "truecolor", "-compress", "none", dir / "rgb.tif"}));
    ASSERT_TRUE(
        ToolWrites({"tiffcp", "-r", "16", "-c", "jpeg:90", dir / "rgb.tif", dir / "jpeg.tif"}));
    // The page as libtiff decodes it, which is what the PDF can at best hold.
    ASSERT_TRUE(ToolWrites({"gm", "convert", dir / "jpeg.tif", dir / "decoded.ppm"}));
    Raster decoded;
    ASSERT_TRUE(ReadPnm(dir / "decoded.ppm", decoded));
    const struct {
        const char* name;
        std::vector<std::string> options;
        const char* filter;
    } rows[] = {
        {"none", {"-C", "none"}, "DCTDecode"},
        {"none-q0", {"-C", "none", "-Q", "0"}, "DCTDecode"},
        {"zip", {"-C", "zip"}, "FlateDecode"},
    };
    double jpeg_psnr = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string name = std::string("jpeg-tiff-") + row.name;
        const Raster page =
            ConvertAndRender("tessaline-cli", dir / "jpeg.tif", name, row.options, w, h);
        EXPECT_EQ(ImageFilters(TestPdfPath(name)), std::vector<std::string>{row.filter});
        const double psnr = Psnr(page, decoded);
        if (row.filter == std::string("DCTDecode")) {
            EXPECT_GE(psnr, 25);
            EXPECT_GT(DifferentPixels(page, decoded), 0);  // encoded again: a second loss
            // Quality 75 both times: -Q 0 copies only a JPEG file's own data.
            if (jpeg_psnr != 0) {
                EXPECT_DOUBLE_EQ(psnr, jpeg_psnr);
            }
            jpeg_psnr = psnr;
        } else {
            // Without further loss: the page libtiff decodes, pixel for pixel.
            EXPECT_EQ(DifferentPixels(page, decoded), 0) << "JPEG again: " << jpeg_psnr << " dB";
        }
    }
}

// An image wider than a page may be keeps its proportions: the page is scaled by
// one factor (circles stay circles), and the image fills it.
TEST(ImageFidelity, PageSidesKeepTheImagesProportions) {
    ScratchDir dir;
    const std::string tif = dir / "wide.tif";
    CommandResult gm =
        RunCommand({"gm", "convert", "-size", "20000x400", "xc:white", "-fill", "black", "-draw",
                    "circle 200,200 200,20", "-draw", "circle 19800,200 19800,20", "-monochrome",
                    "-compress", "Group4", tif});
    ASSERT_EQ(gm.status, 0) << gm.err;
    const std::string pdf = TestPdfPath("wide-page-keeps-proportions");
    CommandResult r = RunQuietProgram("tessaline-cli", {"-i", tif, "-o", pdf, "-#", "1"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    ASSERT_TRUE(PdfIsClean(pdf));
    const RenderedPage page = RenderPageAt72(pdf, 1);
    EXPECT_EQ(page.width, 14000);
    EXPECT_EQ(page.height, 280);
    // The circle at the left, 360 pixels across in the image, is 252 points both ways.
    int left = page.width, right = -1, top = page.height, bottom = -1;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < 400 && x < page.width; ++x)
            if (page.At(x, y)[0] < 128) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    EXPECT_NEAR(right - left, bottom - top, 2);
    EXPECT_NEAR(right - left, 252, 3);
}

}  // namespace
