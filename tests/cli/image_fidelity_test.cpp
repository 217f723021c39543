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
