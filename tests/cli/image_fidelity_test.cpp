// Pages as their image files mean them, through the built tessaline-cli: CMYK JPEG
// files with and without Adobe's marker, tiled TIFF pages of every sample kind, and
// page sides that keep the image's proportions. Each page is rendered by mutool at
// the source's size and compared with the decoded source.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "api/fixtures.h"
#include "support/page_render.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

namespace {

using namespace tess::test;

const std::string kBinDir = TESSALINE_BIN_DIR;

CommandResult RunProgram(const std::string& program, std::vector<std::string> args) {
    std::vector<std::string> argv = {
        "env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", kBinDir + "/" + program,
        "-M",  "-L", "off"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunCommand(argv);
}

// Converts `input` with the given options into build/test-pdfs/<name>.pdf, checks the
// file and renders its first page at w x h.
Raster ConvertAndRender(const std::string& program, const std::string& input,
                        const std::string& name, std::vector<std::string> options, int w, int h) {
    const std::string pdf = TestPdfPath(name);
    std::vector<std::string> args = {"-i", input, "-o", pdf, "-#", "1"};
    args.insert(args.end(), options.begin(), options.end());
    CommandResult r = RunProgram(program, args);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(PdfIsClean(pdf));
    Raster page;
    EXPECT_TRUE(RenderPage(pdf, 1, w, h, page)) << pdf;
    return page;
}

// The CMYK samples of a JPEG file as GraphicsMagick decodes them: ink amounts, every
// file read as Adobe's inverted kind.
std::string GmCmykSamples(const std::string& path) {
    CommandResult r = RunCommand({"gm", "convert", path, "-depth", "8", "cmyk:-"});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

// The same file without its APP14 "Adobe" segment.
std::string WithoutAdobeMarker(const std::string& jpeg) {
    for (size_t i = 2; i + 4 <= jpeg.size();) {
        if (static_cast<unsigned char>(jpeg[i]) != 0xFF) break;
        const unsigned char marker = static_cast<unsigned char>(jpeg[i + 1]);
        const size_t length = static_cast<unsigned char>(jpeg[i + 2]) * 256u +
                              static_cast<unsigned char>(jpeg[i + 3]);
        if (marker == 0xEE) return jpeg.substr(0, i) + jpeg.substr(i + 2 + length);
        if (marker == 0xDA) break;
        i += 2 + length;
    }
    ADD_FAILURE() << "no Adobe segment";
    return jpeg;
}

// Ink amounts as RGB: each colour is what its ink and the black leave of white.
Raster CmykToRaster(const std::string& ink, int w, int h, bool inverted) {
    Raster r{w, h, std::vector<Rgb8>(static_cast<size_t>(w) * h)};
    if (ink.size() != r.pixels.size() * 4) {
        ADD_FAILURE() << "decoded size " << ink.size();
        return r;
    }
    for (size_t i = 0; i < r.pixels.size(); ++i) {
        unsigned v[4];
        for (int c = 0; c < 4; ++c) {
            v[c] = static_cast<unsigned char>(ink[i * 4 + c]);
            if (inverted) v[c] = 255 - v[c];
        }
        auto channel = [&](unsigned c) {
            return static_cast<uint8_t>((255 - c) * (255 - v[3]) / 255);
        };
        r.pixels[i] = {channel(v[0]), channel(v[1]), channel(v[2])};
    }
    return r;
}

// Ink amounts (C, M, Y, K per pixel) of saturated colours and a grey ramp: ink of
// one kind at a time, where every reader's CMYK-to-RGB rule agrees.
std::string InkPicture(int w, int h) {
    std::string ink;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const char grey = static_cast<char>(255 - x * 255 / (w - 1));
            const std::string red("\0\xff\xff\0", 4), blue("\xff\xff\0\0", 4),
                black("\0\0\0\xff", 4), yellow("\0\0\xff\0", 4);
            if (y < h / 3)
                ink += x < w / 2 ? red : blue;
            else if (y < 2 * h / 3)
                ink += x < w / 2 ? black : yellow;
            else
                ink += std::string(3, '\0') + grey;
        }
    return ink;
}

// A CMYK JPEG of the given ink amounts written by GraphicsMagick, which stores them
// inverted, with the Adobe marker.
void WriteCmykJpeg(const ScratchDir& dir, const std::string& ink, int w, int h,
                   const std::string& path) {
    const std::string raw = dir / "ink.cmyk";
    WriteFile(raw, ink);
    CommandResult r =
        RunCommand({"gm", "convert", "-size", std::to_string(w) + "x" + std::to_string(h), "-depth",
                    "8", "cmyk:" + raw, "-quality", "95", path});
    ASSERT_EQ(r.status, 0) << r.err;
}

TEST(ImageFidelity, CmykJpegWithAndWithoutAdobeMarker) {
    ScratchDir dir;
    // The colours meet on the 16-pixel blocks of the JPEG's subsampled colour, so
    // that quality 75 blurs only their edges, which are a small part of the page.
    const int w = 512, h = 192;
    const std::string ink = InkPicture(w, h);
    const Raster picture = CmykToRaster(ink, w, h, false);
    const std::string adobe = dir / "adobe.jpg";
    WriteCmykJpeg(dir, ink, w, h, adobe);
    // The plain file stores the same ink amounts as they are: the negated amounts
    // written inverted, without the marker.
    std::string negated_ink = ink;
    for (char& c : negated_ink) c = static_cast<char>(255 - static_cast<unsigned char>(c));
    const std::string negated = dir / "negated.jpg";
    WriteCmykJpeg(dir, negated_ink, w, h, negated);
    const std::string plain = dir / "plain.jpg";
    WriteFile(plain, WithoutAdobeMarker(ReadFile(negated)));

    const struct {
        std::string path;
        bool inverted_by_reader;  // GraphicsMagick inverts both; the plain file must not be
    } files[] = {{adobe, false}, {plain, true}};
    for (const auto& f : files) {
        const Raster source = CmykToRaster(GmCmykSamples(f.path), w, h, f.inverted_by_reader);
        ASSERT_GT(Psnr(source, picture), 30) << f.path << ": the fixture itself";
        for (const char* quality : {"75", "0"}) {
            SCOPED_TRACE(f.path + " -Q " + quality);
            const std::string name =
                std::string("cmyk-") + (f.inverted_by_reader ? "plain" : "adobe") + "-q" + quality;
            Raster page =
                ConvertAndRender("tessaline-cli-alder", f.path, name, {"-Q", quality}, w, h);
            EXPECT_GE(Psnr(page, source), 30);
        }
    }
}

}  // namespace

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
    CommandResult r = RunProgram("tessaline-cli", {"-i", tif, "-o", pdf, "-#", "1"});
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
