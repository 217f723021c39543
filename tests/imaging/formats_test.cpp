// Every format the converter reads through the image library: header-only facts,
// full decode against an outside decoder, depth, grey ramp, conversions and saves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "image_fixtures.h"
#include "imaging/image_library.h"
#include "support/run_command.h"

namespace {

using tess::imaging::Image;
using tess::imaging::ImageFormat;
using tess::imaging::ImageHeader;
using namespace tess::test;

constexpr int kW = 37, kH = 23;  // odd sizes exercise row padding

enum class Reference { kGm, kSource, kGreySource, kIco, kNone };

struct FormatCase {
    const char* name;
    ImageFormat format;
    // Makes the fixture in `dir` from dir/src.ppm and dir/grey.pgm; returns its path.
    std::function<std::string(const ScratchDir&)> make;
    int header_bpp;
    int decoded_bpp;
    int frames;
    bool grey_ramp;
    Reference reference;
};

std::function<std::string(const ScratchDir&)> Gm(std::vector<std::string> options, std::string out,
                                                 std::string input = "src.ppm") {
    return [=](const ScratchDir& dir) {
        std::vector<std::string> argv = {"gm", "convert", dir / input};
        argv.insert(argv.end(), options.begin(), options.end());
        std::string path = dir / out.substr(out.find(':') + 1);
        argv.push_back(out.find(':') != std::string::npos ? out.substr(0, out.find(':') + 1) + path
                                                          : path);
        EXPECT_TRUE(Tool(argv));
        return path;
    };
}

std::string Opj(const ScratchDir& dir, const std::string& input, const std::string& out) {
    EXPECT_TRUE(Tool({"opj_compress", "-n", "3", "-i", dir / input, "-o", dir / out}));
    return dir / out;
}

const std::vector<FormatCase>& Cases() {
    static const std::vector<FormatCase> cases = {
        {"bmp24", ImageFormat::kBmp, Gm({}, "BMP3:a.bmp"), 24, 24, 1, false, Reference::kGm},
        {"bmp8", ImageFormat::kBmp, Gm({"-colors", "200"}, "BMP3:a.bmp"), 8, 8, 1, false,
         Reference::kGm},
        {"bmp4", ImageFormat::kBmp, Gm({"-colors", "12"}, "BMP3:a.bmp"), 4, 4, 1, false,
         Reference::kGm},
        {"bmp1", ImageFormat::kBmp, Gm({"-monochrome"}, "BMP3:a.bmp"), 1, 1, 1, false,
         Reference::kGm},
        // Sixteen greys are a 4-bit palette, not the grey ramp.
        {"bmp4_grey", ImageFormat::kBmp, Gm({"-colors", "12"}, "BMP3:a.bmp", "grey.pgm"), 4, 4, 1,
         false, Reference::kGm},
        {"bmp_os2", ImageFormat::kBmp, Gm({}, "BMP2:a.bmp"), 24, 24, 1, false, Reference::kGm},
        {"dib_headerless", ImageFormat::kBmp,
         [](const ScratchDir& dir) {
             Gm({"-colors", "200"}, "BMP3:a.bmp")(dir);
             WriteFile(dir / "a.dib", ReadFile(dir / "a.bmp").substr(14));  // starts 28 00
             return dir / "a.dib";
         },
         8, 8, 1, false, Reference::kGm},
        {"os2_bitmap_array", ImageFormat::kBmp,
         [](const ScratchDir& dir) {
             Gm({"-colors", "200"}, "BMP3:a.bmp")(dir);
             const std::string bmp = ReadFile(dir / "a.bmp");
             auto le32 = [](uint32_t v) {
                 return std::string{static_cast<char>(v), static_cast<char>(v >> 8),
                                    static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
             };
             // "BA", size, hot spot, offset of the next array entry (none), then the bitmap.
             WriteFile(dir / "a.ba", "BA" + le32(static_cast<uint32_t>(14 + bmp.size())) + le32(0) +
                                         le32(0) + bmp);
             return dir / "a.ba";
         },
         8, 8, 1, false, Reference::kGm},
        {"ico", ImageFormat::kIco,
         [](const ScratchDir& dir) {
             WriteIco24(dir / "a.ico", 16, 16);
             return dir / "a.ico";
         },
         24, 24, 1, false, Reference::kIco},
        {"tga", ImageFormat::kTga, Gm({}, "a.tga"), 24, 24, 1, false, Reference::kGm},
        {"pcx", ImageFormat::kPcx, Gm({"-colors", "100"}, "a.pcx"), 8, 8, 1, false, Reference::kGm},
        {"wbmp", ImageFormat::kWbmp, Gm({"-monochrome"}, "a.wbmp"), 1, 1, 1, false, Reference::kGm},
        {"wmf", ImageFormat::kWmf,
         [](const ScratchDir& dir) {
             WriteWmfRectangle(dir / "a.wmf");
             return dir / "a.wmf";
         },
         24, 24, 1, false, Reference::kNone},
        {"jp2", ImageFormat::kJp2, [](const ScratchDir& d) { return Opj(d, "src.ppm", "a.jp2"); },
         24, 24, 1, false, Reference::kSource},
        {"jpc", ImageFormat::kJpc, [](const ScratchDir& d) { return Opj(d, "src.ppm", "a.j2k"); },
         24, 24, 1, false, Reference::kSource},
        {"jp2_grey", ImageFormat::kJp2,
         [](const ScratchDir& d) { return Opj(d, "grey.pgm", "g.jp2"); }, 8, 8, 1, true,
         Reference::kGreySource},
        {"pgx", ImageFormat::kPgx,
         [](const ScratchDir& d) {
             Opj(d, "grey.pgm", "g.j2k");
             // opj_decompress names the component: a_0.pgx.
             EXPECT_TRUE(Tool({"opj_decompress", "-i", d / "g.j2k", "-o", d / "a.pgx"}));
             return d / "a_0.pgx";
         },
         8, 8, 1, true, Reference::kGreySource},
        {"ppm", ImageFormat::kPnm, Gm({}, "a.ppm"), 24, 24, 1, false, Reference::kGm},
        {"pgm", ImageFormat::kPnm, Gm({}, "a.pgm", "grey.pgm"), 8, 8, 1, true, Reference::kGm},
        {"pbm", ImageFormat::kPnm, Gm({"-monochrome"}, "a.pbm"), 1, 1, 1, false, Reference::kGm},
        {"sun_raster", ImageFormat::kRas, Gm({}, "SUN:a.ras"), 24, 24, 1, false, Reference::kGm},
        {"png_palette", ImageFormat::kPng, Gm({"-colors", "200"}, "PNG8:a.png"), 8, 8, 1, false,
         Reference::kGm},
        {"png_grey", ImageFormat::kPng, Gm({}, "a.png", "grey.pgm"), 8, 8, 1, true, Reference::kGm},
        {"png_1bit", ImageFormat::kPng, Gm({"-monochrome"}, "a.png"), 1, 1, 1, false,
         Reference::kGm},
        // An RGB file stays 24 bits even when every pixel happens to be grey.
        {"png_rgb_grey_pixels", ImageFormat::kPng, Gm({}, "PNG24:a.png", "grey.pgm"), 24, 24, 1,
         false, Reference::kGm},
        {"png_grey16", ImageFormat::kPng, Gm({"-depth", "16"}, "a.png", "grey.pgm"), 8, 8, 1, true,
         Reference::kGm},
        {"jpeg", ImageFormat::kJpeg, Gm({}, "a.jpg"), 24, 24, 1, false, Reference::kGm},
        {"jpeg_grey", ImageFormat::kJpeg, Gm({}, "a.jpg", "grey.pgm"), 8, 8, 1, true,
         Reference::kGm},
        {"mng", ImageFormat::kMng,
         [](const ScratchDir& dir) {
             EXPECT_TRUE(Tool({"gm", "convert", dir / "src.ppm", dir / "grey.pgm", dir / "a.mng"}));
             return dir / "a.mng";
         },
         24, 24, 2, false, Reference::kGm},
        {"camera_raw", ImageFormat::kRaw,
         [](const ScratchDir& dir) {
             WriteLinearDng(dir / "a.raw", kW, kH);
             return dir / "a.raw";
         },
         24, 24, 1, false, Reference::kNone},
        {"gif_animation", ImageFormat::kGif,
         [](const ScratchDir& dir) {
             EXPECT_TRUE(Tool({"gm", "convert", "-size", "37x23", "xc:red", "xc:green", "xc:blue",
                               dir / "a.gif"}));
             return dir / "a.gif";
         },
         1, 1, 3, false, Reference::kGm},
    };
    return cases;
}

class Formats : public ::testing::TestWithParam<FormatCase> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Tool({"gm", "convert", "-size", "37x23", "plasma:fractal", "-depth", "8",
                          dir_ / "src.ppm"}));
        ASSERT_TRUE(Tool({"gm", "convert", dir_ / "src.ppm", "-colorspace", "gray", "-depth", "8",
                          dir_ / "grey.pgm"}));
        path_ = GetParam().make(dir_);
        ASSERT_FALSE(HasFailure());
    }
    ScratchDir dir_;
    std::string path_;
};

TEST_P(Formats, HeaderOnlyLoadGivesSizeDepthAndFrames) {
    const FormatCase& c = GetParam();
    ImageHeader h;
    ASSERT_TRUE(tess::imaging::ReadImageHeader(path_, c.format, &h));
    if (c.reference == Reference::kIco) {
        EXPECT_EQ(h.width, 16);
        EXPECT_EQ(h.height, 16);
    } else if (c.format == ImageFormat::kWmf) {
        // 100 x 50 units at 72 units per inch, drawn at 72 dots per inch.
        EXPECT_EQ(h.width, 100);
        EXPECT_EQ(h.height, 50);
    } else {
        EXPECT_EQ(h.width, kW);
        EXPECT_EQ(h.height, kH);
    }
    EXPECT_EQ(h.bits_per_pixel, c.header_bpp);
    EXPECT_EQ(h.frames, c.frames);
}

TEST_P(Formats, FullDecodeMatchesAnOutsideDecoder) {
    const FormatCase& c = GetParam();
    Image image;
    ASSERT_TRUE(image.Load(path_, c.format));
    EXPECT_EQ(image.bits_per_pixel(), c.decoded_bpp);
    EXPECT_EQ(image.IsGreyRamp(), c.grey_ramp);
    EXPECT_EQ(image.frame_count(), c.frames);
    std::string got = ImageRgb(image);
    switch (c.reference) {
        case Reference::kGm:
            EXPECT_EQ(MaxDifference(got, GmRgb(path_)), 0);
            break;
        case Reference::kSource:
            EXPECT_EQ(MaxDifference(got, GmRgb(dir_ / "src.ppm")), 0);
            break;
        case Reference::kGreySource:
            EXPECT_EQ(MaxDifference(got, GmRgb(dir_ / "grey.pgm")), 0);
            break;
        case Reference::kIco:
            ASSERT_EQ(image.width(), 16);
            for (int y = 0; y < 16; ++y) {
                for (int x = 0; x < 16; ++x) ASSERT_EQ(image.PixelColor(x, y), IcoColor(x, y));
            }
            break;
        case Reference::kNone:
            if (c.format == ImageFormat::kWmf) {
                // The red rectangle fills the middle of the picture.
                ASSERT_EQ(image.width(), 100);
                EXPECT_EQ(image.PixelColor(50, 25), (tess::imaging::Rgb{255, 0, 0}));
                EXPECT_EQ(image.PixelColor(30, 15), (tess::imaging::Rgb{255, 0, 0}));
            } else {
                // The generated raw file: red grows to the right, green downwards.
                ASSERT_GT(image.width(), 4);
                ASSERT_GT(image.height(), 4);
                const int w = image.width(), h = image.height();
                EXPECT_LT(image.PixelColor(1, h / 2).r, image.PixelColor(w - 2, h / 2).r);
                EXPECT_LT(image.PixelColor(w / 2, 1).g, image.PixelColor(w / 2, h - 2).g);
            }
            break;
    }
}

TEST_P(Formats, ConversionsKeepThePicture) {
    const FormatCase& c = GetParam();
    Image image;
    ASSERT_TRUE(image.Load(path_, c.format));
    std::string before = ImageRgb(image);
    Image rgb = image;
    ASSERT_TRUE(rgb.ConvertTo24());
    EXPECT_EQ(rgb.bits_per_pixel(), 24);
    EXPECT_EQ(ImageRgb(rgb), before);
    Image grey = image;
    ASSERT_TRUE(grey.ConvertToGrey());
    EXPECT_EQ(grey.bits_per_pixel(), 8);
    EXPECT_TRUE(grey.IsGreyRamp());
    // Luminance of a grey source is the source itself.
    if (c.grey_ramp) {
        EXPECT_EQ(ImageRgb(grey), before);
    }
}

TEST_P(Formats, TiffAndJpegSavesDecodeAgain) {
    const FormatCase& c = GetParam();
    Image image;
    ASSERT_TRUE(image.Load(path_, c.format));
    const std::string tif = dir_ / "saved.tif";
    ASSERT_TRUE(image.SaveTiff(tif));
    CommandResult info = RunCommand({"tiffinfo", tif});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("Rows/Strip: " + std::to_string(image.height())), std::string::npos)
        << info.out;
    // Black-and-white pages get Group 4; everything else (a two-colour GIF too) LZW.
    const bool black_and_white = image.bits_per_pixel() == 1 &&
                                 image.palette()[0].r == image.palette()[0].b &&
                                 image.palette()[1].r == image.palette()[1].b;
    EXPECT_NE(info.out.find(black_and_white ? "Compression Scheme: CCITT Group 4"
                                            : "Compression Scheme: LZW"),
              std::string::npos)
        << info.out;
    EXPECT_NE(info.out.find("FillOrder: msb-to-lsb"), std::string::npos) << info.out;
    EXPECT_EQ(GmRgb(tif), ImageRgb(image));

    const std::string jpg = dir_ / "saved.jpg";
    ASSERT_TRUE(image.SaveJpeg(jpg));
    CommandResult id = RunCommand({"gm", "identify", "-format", "%m %w %h %Q", jpg});
    EXPECT_EQ(id.out, "JPEG " + std::to_string(image.width()) + " " +
                          std::to_string(image.height()) + " 90\n");
    EXPECT_LE(MaxDifference(GmRgb(jpg), ImageRgb(image)), 140) << "a lossy copy of the picture";
}

// JPEG 2000 data holding YCC or CMYK components, as other writers store them:
// decoded they must show the picture, not its stored components as RGB.
TEST(Jpeg2000, StoredYccAndCmykBecomeRgb) {
    constexpr int w = 40, h = 24;
    // Colour changes only between 2 x 2 blocks, so half-size chroma loses nothing.
    auto colour = [](int x, int y) {
        return tess::imaging::Rgb{static_cast<uint8_t>(x / 2 * 12),
                                  static_cast<uint8_t>(y / 2 * 20),
                                  static_cast<uint8_t>(230 - x / 2 * 9)};
    };
    auto ycc = [&](int x, int y, int c) {
        const tess::imaging::Rgb p = colour(x, y);
        const double v[3] = {0.299 * p.r + 0.587 * p.g + 0.114 * p.b,
                             128 - 0.168736 * p.r - 0.331264 * p.g + 0.5 * p.b,
                             128 + 0.5 * p.r - 0.418688 * p.g - 0.081312 * p.b};
        return static_cast<char>(std::clamp<long>(std::lround(v[c]), 0, 255));
    };
    std::string full, subsampled, cmyk;  // planar, one component after the other
    for (int c = 0; c < 3; ++c) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) full += ycc(x, y, c);
        }
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) subsampled += ycc(x, y, 0);
    }
    for (int c = 1; c < 3; ++c) {
        for (int y = 0; y < h; y += 2) {
            for (int x = 0; x < w; x += 2) subsampled += ycc(x, y, c);
        }
    }
    for (int c = 0; c < 4; ++c) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const tess::imaging::Rgb p = colour(x, y);
                const uint8_t v[4] = {p.r, p.g, p.b, 255};
                cmyk += static_cast<char>(255 - v[c]);  // no black ink
            }
        }
    }
    ScratchDir dir;
    WriteFile(dir / "ycc.raw", full);
    WriteFile(dir / "ycc420.raw", subsampled);
    WriteFile(dir / "cmyk.raw", cmyk);
    ASSERT_TRUE(Tool({"opj_compress", "-n", "3", "-F", "40,24,3,8,u", "-i", dir / "ycc.raw", "-o",
                      dir / "ycc.jp2"}));
    ASSERT_TRUE(Tool({"opj_compress", "-n", "3", "-F", "40,24,3,8,u@1x1:2x2:2x2", "-i",
                      dir / "ycc420.raw", "-o", dir / "ycc420.j2k"}));
    ASSERT_TRUE(Tool({"opj_compress", "-n", "3", "-F", "40,24,4,8,u", "-i", dir / "cmyk.raw", "-o",
                      dir / "cmyk.jp2"}));
    // The writer declares sRGB; the colour box is set to what the data holds.
    auto declare = [&](const std::string& file, uint8_t enumerated) {
        std::string jp2 = ReadFile(dir / file);
        const size_t colr = jp2.find("colr");
        ASSERT_NE(colr, std::string::npos);
        ASSERT_EQ(jp2[colr + 4], 1) << "an enumerated colour space";
        jp2[colr + 10] = static_cast<char>(enumerated);
        WriteFile(dir / file, jp2);
    };
    declare("ycc.jp2", 18);   // sYCC
    declare("cmyk.jp2", 12);  // CMYK
    ASSERT_FALSE(HasFatalFailure());
    std::string expected;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const tess::imaging::Rgb p = colour(x, y);
            expected += {static_cast<char>(p.r), static_cast<char>(p.g), static_cast<char>(p.b)};
        }
    }
    for (const auto& [file, format] :
         {std::pair{"ycc.jp2", ImageFormat::kJp2}, std::pair{"ycc420.j2k", ImageFormat::kJpc},
          std::pair{"cmyk.jp2", ImageFormat::kJp2}}) {
        Image image;
        ASSERT_TRUE(image.Load(dir / file, format)) << file;
        EXPECT_EQ(image.bits_per_pixel(), 24) << file;
        EXPECT_TRUE(image.alpha().empty()) << file;
        EXPECT_LE(MaxDifference(ImageRgb(image), expected), 3) << file;
    }
}

TEST(Resolution, ValuesWithoutAUnitAreNoResolution) {
    ScratchDir dir;
    // Without -units the PNG's pHYs chunk has unit 0: a pixel aspect ratio only.
    ASSERT_TRUE(
        Tool({"gm", "convert", "-size", "20x10", "xc:red", "-density", "3x3", dir / "aspect.png"}));
    ASSERT_TRUE(Tool({"gm", "convert", "-size", "20x10", "xc:red", "-units", "PixelsPerInch",
                      "-density", "150x75", dir / "inch.png"}));
    ASSERT_TRUE(Tool({"gm", "convert", "-size", "20x10", "xc:red", "-units", "PixelsPerCentimeter",
                      "-density", "118.11", "BMP3:" + (dir / "cm.bmp")}));
    struct Case {
        std::string file;
        ImageFormat format;
        double xdpi, ydpi;
    } cases[] = {{"aspect.png", ImageFormat::kPng, 0, 0},
                 {"inch.png", ImageFormat::kPng, 150, 75},
                 {"cm.bmp", ImageFormat::kBmp, 300, 300}};
    for (const Case& c : cases) {
        ImageHeader h;
        ASSERT_TRUE(tess::imaging::ReadImageHeader(dir / c.file, c.format, &h)) << c.file;
        EXPECT_NEAR(h.xdpi, c.xdpi, 0.5) << c.file;
        EXPECT_NEAR(h.ydpi, c.ydpi, 0.5) << c.file;
        Image image;
        ASSERT_TRUE(image.Load(dir / c.file, c.format)) << c.file;
        EXPECT_NEAR(image.xdpi(), c.xdpi, 0.5) << c.file;
        EXPECT_NEAR(image.ydpi(), c.ydpi, 0.5) << c.file;
    }
}

INSTANTIATE_TEST_SUITE_P(Library, Formats, ::testing::ValuesIn(Cases()),
                         [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
