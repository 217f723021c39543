// TIFF pages in and out: depths, compression codes, inversion, the bitonal bitmap,
// JPEG quality and page selection.
#include <gtest/gtest.h>

#include "image_fixtures.h"
#include "image_readers/tiff_page.h"
#include "imaging/image_library.h"
#include "support/run_command.h"

namespace {

using tess::imaging::Image;
using tess::imaging::ImageFormat;
using tess::imaging::Rgb;
using namespace tess::test;

// A 1-bit page with a diagonal stripe and a solid block, white elsewhere.
Image BitonalPage(bool one_is_black) {
    Image image;
    EXPECT_TRUE(image.Create(45, 30, 1));
    const Rgb black{0, 0, 0}, white{255, 255, 255};
    image.set_palette(one_is_black ? std::vector<Rgb>{white, black}
                                   : std::vector<Rgb>{black, white});
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 45; ++x) {
            bool ink = x == y || (x > 30 && y > 20);
            if (ink == one_is_black) image.row(y)[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
    return image;
}

std::string TiffInfo(const std::string& path) {
    CommandResult r = RunCommand({"tiffinfo", path});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

struct CodeCase {
    int code;
    int bpp;  // 1, 8 (grey) or 24
    const char* scheme;
};

class TiffCodes : public ::testing::TestWithParam<CodeCase> {};

TEST_P(TiffCodes, PageIsWrittenWithExactlyThatCompression) {
    const CodeCase& c = GetParam();
    ScratchDir dir;
    Image image;
    if (c.bpp == 1) {
        image = BitonalPage(true);
    } else {
        ASSERT_TRUE(Tool(
            {"gm", "convert", "-size", "40x28", "plasma:fractal", "-depth", "8", dir / "src.ppm"}));
        ASSERT_TRUE(image.Load(dir / "src.ppm", ImageFormat::kPnm));
        if (c.bpp == 8) {
            ASSERT_TRUE(image.ConvertToGrey());
        }
    }
    image.set_dpi(300, 200);
    image.set_tiff_compression(c.code);
    const std::string path = dir / "out.tif";
    ASSERT_TRUE(image.SaveTiff(path));
    std::string info = TiffInfo(path);
    EXPECT_NE(info.find(std::string("Compression Scheme: ") + c.scheme), std::string::npos) << info;
    EXPECT_NE(info.find("Rows/Strip: " + std::to_string(image.height())), std::string::npos);
    EXPECT_NE(info.find("Resolution: 300, 200 pixels/inch"), std::string::npos) << info;
    EXPECT_NE(info.find(c.bpp == 1 ? "Bits/Sample: 1" : "Bits/Sample: 8"), std::string::npos);
    int tolerance = c.code == 7 ? 40 : 0;
    EXPECT_LE(MaxDifference(GmRgb(path), ImageRgb(image)), tolerance);
}

INSTANTIATE_TEST_SUITE_P(Codes, TiffCodes,
                         ::testing::Values(CodeCase{1, 1, "None"}, CodeCase{3, 1, "CCITT Group 3"},
                                           CodeCase{4, 1, "CCITT Group 4"}, CodeCase{5, 1, "LZW"},
                                           CodeCase{8, 1, "AdobeDeflate"},
                                           CodeCase{32946, 1, "Deflate"},
                                           CodeCase{32773, 1, "PackBits"}, CodeCase{5, 8, "LZW"},
                                           CodeCase{7, 8, "JPEG"}, CodeCase{32946, 8, "Deflate"},
                                           CodeCase{32773, 24, "PackBits"}, CodeCase{7, 24, "JPEG"},
                                           CodeCase{8, 24, "AdobeDeflate"}),
                         [](const auto& instance) {
                             return "code" + std::to_string(instance.param.code) + "_bpp" +
                                    std::to_string(instance.param.bpp);
                         });

TEST(TiffSave, CodeThatDoesNotSuitTheDepthFails) {
    ScratchDir dir;
    Image rgb;
    ASSERT_TRUE(rgb.Create(8, 8, 24));
    rgb.set_tiff_compression(4);
    EXPECT_FALSE(rgb.SaveTiff(dir / "a.tif"));
    Image bits = BitonalPage(true);
    bits.set_tiff_compression(7);
    EXPECT_FALSE(bits.SaveTiff(dir / "b.tif"));
}

TEST(TiffSave, BlackInkOnTransparencyIsStillWrittenWithGroup4) {
    ScratchDir dir;
    ASSERT_TRUE(
        Tool({"gm", "convert", "-size", "40x30", "xc:white", "-fill", "black", "-draw",
              "rectangle 5,5 20,15", "-monochrome", "-transparent", "white", dir / "ink.gif"}));
    Image image;
    ASSERT_TRUE(image.Load(dir / "ink.gif", ImageFormat::kGif));
    ASSERT_EQ(image.bits_per_pixel(), 1);
    ASSERT_FALSE(image.alpha().empty()) << "the fixture has a transparent colour";
    image.set_tiff_compression(4);
    ASSERT_TRUE(image.SaveTiff(dir / "ink.tif"));
    const std::string info = TiffInfo(dir / "ink.tif");
    EXPECT_NE(info.find("CCITT Group 4"), std::string::npos) << info;
    EXPECT_NE(info.find("Bits/Sample: 1"), std::string::npos) << info;
    Image back;
    ASSERT_TRUE(back.Load(dir / "ink.tif", ImageFormat::kTiff));
    EXPECT_EQ(back.PixelColor(10, 10), (Rgb{0, 0, 0}));
    EXPECT_EQ(back.PixelColor(30, 25), (Rgb{255, 255, 255})) << "transparent became white";
    EXPECT_EQ(GmRgb(dir / "ink.tif"), ImageRgb(back));
}

TEST(TiffSave, PagesOwnCompressionIsKeptOrReplacedByALosslessOne) {
    ScratchDir dir;
    ASSERT_TRUE(Tool({"gm", "convert", "-size", "30x20", "gradient:", "-monochrome", "-compress",
                      "Fax", dir / "g3.tif"}));
    ASSERT_TRUE(Tool(
        {"gm", "convert", "-size", "30x20", "gradient:", "-compress", "JPEG", dir / "jpeg.tif"}));
    Image g3, jpeg;
    ASSERT_TRUE(g3.Load(dir / "g3.tif", ImageFormat::kTiff));
    EXPECT_EQ(g3.compression(), 3);
    ASSERT_TRUE(g3.SaveTiff(dir / "g3_out.tif"));  // 0: the page's own
    EXPECT_NE(TiffInfo(dir / "g3_out.tif").find("CCITT Group 3"), std::string::npos);
    ASSERT_TRUE(jpeg.Load(dir / "jpeg.tif", ImageFormat::kTiff));
    EXPECT_EQ(jpeg.compression(), 7);
    ASSERT_TRUE(jpeg.ConvertTo24());
    ASSERT_TRUE(jpeg.SaveTiff(dir / "jpeg_out.tif"));
    EXPECT_NE(TiffInfo(dir / "jpeg_out.tif").find("JPEG"), std::string::npos);
}

TEST(Negative, InvertsTheDataButTheSavedPageLooksTheSame) {
    ScratchDir dir;
    for (bool one_is_black : {true, false}) {
        Image page = BitonalPage(one_is_black);
        const std::string look = ImageRgb(page);
        const std::vector<uint8_t> stored(page.row(0), page.row(0) + page.stride());
        ASSERT_TRUE(page.Negative());
        EXPECT_NE(std::vector<uint8_t>(page.row(0), page.row(0) + page.stride()), stored);
        page.set_tiff_compression(32946);
        const std::string path = dir / "neg.tif";
        ASSERT_TRUE(page.SaveTiff(path));
        // An outside renderer sees the original picture.
        EXPECT_EQ(GmRgb(path), look);
        std::string info = TiffInfo(path);
        EXPECT_NE(info.find(one_is_black ? "min-is-black" : "min-is-white"), std::string::npos)
            << info;
    }
    Image grey;
    ASSERT_TRUE(grey.Create(4, 4, 8));
    EXPECT_FALSE(grey.Negative());
}

TEST(BitonalRows, SetBitIsBlackWhateverThePhotometric) {
    ScratchDir dir;
    std::vector<uint8_t> expected;
    for (bool one_is_black : {true, false}) {
        Image page = BitonalPage(one_is_black);
        const std::string path = dir / "page.tif";
        page.set_tiff_compression(4);
        ASSERT_TRUE(page.SaveTiff(path));
        Image loaded;
        ASSERT_TRUE(loaded.Load(path, ImageFormat::kTiff));
        std::vector<uint8_t> rows = loaded.BitonalRows();
        ASSERT_EQ(loaded.bitonal_row_bits(), 64);
        ASSERT_EQ(rows.size(), 8u * 30);
        // Row 0 has only pixel 0 black; row 25 has pixel 25 and 31..44 black.
        EXPECT_EQ(rows[0], 0x80);
        EXPECT_EQ(rows[1], 0x00);
        EXPECT_EQ(rows[25 * 8 + 3], 0x40 | 0x01);  // bits 25 and 31
        EXPECT_EQ(rows[25 * 8 + 4], 0xFF);
        if (expected.empty()) expected = rows;
        EXPECT_EQ(rows, expected);
        // Putting a shifted bitmap back changes the picture accordingly.
        std::vector<uint8_t> cleared(rows.size(), 0);
        cleared[0] = 0x01;  // pixel 7 of row 0 black, all else white
        ASSERT_TRUE(loaded.SetBitonalRows(cleared));
        EXPECT_EQ(loaded.PixelColor(7, 0), (Rgb{0, 0, 0}));
        EXPECT_EQ(loaded.PixelColor(0, 0), (Rgb{255, 255, 255}));
        EXPECT_FALSE(loaded.SetBitonalRows(std::vector<uint8_t>(3)));
    }
}

TEST(JpegSave, QualityIsNinetyUntilSetAndAlphaIsFlattenedOverWhite) {
    ScratchDir dir;
    ASSERT_TRUE(Tool({"gm", "convert", "-size", "32x32", "xc:none", "-fill", "blue", "-draw",
                      "rectangle 0,0 15,31", "PNG32:" + (dir / "alpha.png")}));
    Image image;
    ASSERT_TRUE(image.Load(dir / "alpha.png", ImageFormat::kPng));
    EXPECT_FALSE(image.alpha().empty());
    ASSERT_TRUE(image.SaveJpeg(dir / "q90.jpg"));
    image.set_jpeg_quality(50);
    image.set_jpeg_quality(0);  // ignored
    ASSERT_TRUE(image.SaveJpeg(dir / "q50.jpg"));
    auto quality = [](const std::string& p) {
        return RunCommand({"gm", "identify", "-format", "%Q", p}).out;
    };
    EXPECT_EQ(quality(dir / "q90.jpg"), "90\n");
    EXPECT_EQ(quality(dir / "q50.jpg"), "50\n");
    Image back;
    ASSERT_TRUE(back.Load(dir / "q90.jpg", ImageFormat::kJpeg));
    Rgb left = back.PixelColor(4, 16), right = back.PixelColor(28, 16);
    EXPECT_LT(left.r, 30);
    EXPECT_GT(left.b, 220);
    EXPECT_GT(right.r, 240);  // transparent became white
    EXPECT_GT(right.g, 240);
    // The TIFF save flattens the same way.
    ASSERT_TRUE(image.SaveTiff(dir / "flat.tif"));
    EXPECT_EQ(GmRgb(dir / "flat.tif").substr(30 * 3, 3), "\xFF\xFF\xFF");
}

struct TiffDepthCase {
    const char* name;
    std::vector<std::string> options;
    int bpp;
    bool grey_ramp;
    bool tiled = false;  // rewritten in 16 x 16 tiles by tiffcp
};

class TiffDepths : public ::testing::TestWithParam<TiffDepthCase> {};

TEST_P(TiffDepths, DecodeReducesToTheLibrarysDepths) {
    const TiffDepthCase& c = GetParam();
    ScratchDir dir;
    std::vector<std::string> argv = {"gm", "convert", "-size", "33x21", "plasma:fractal"};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    argv.push_back(dir / (c.tiled ? "strips.tif" : "a.tif"));
    ASSERT_TRUE(Tool(argv));
    if (c.tiled) {
        ASSERT_TRUE(Tool({"tiffcp", "-c", "lzw", "-t", "-w", "16", "-l", "16", dir / "strips.tif",
                          dir / "a.tif"}));
    }
    tess::imaging::ImageHeader header;
    ASSERT_TRUE(tess::imaging::ReadImageHeader(dir / "a.tif", ImageFormat::kTiff, &header));
    EXPECT_EQ(header.bits_per_pixel, c.bpp);
    Image image;
    ASSERT_TRUE(image.Load(dir / "a.tif", ImageFormat::kTiff));
    EXPECT_EQ(image.bits_per_pixel(), c.bpp);
    EXPECT_EQ(image.IsGreyRamp(), c.grey_ramp);
    EXPECT_LE(MaxDifference(ImageRgb(image), GmRgb(dir / "a.tif")), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Tiff, TiffDepths,
    ::testing::Values(
        TiffDepthCase{"rgb8", {"-depth", "8"}, 24, false},
        TiffDepthCase{"rgb16", {"-depth", "16"}, 24, false},
        TiffDepthCase{"grey16", {"-colorspace", "gray", "-depth", "16"}, 8, true},
        TiffDepthCase{"grey4", {"-colorspace", "gray", "-depth", "4"}, 8, true},
        TiffDepthCase{"palette4", {"-colors", "10", "-type", "palette", "-depth", "4"}, 4, false},
        TiffDepthCase{"palette8", {"-colors", "100", "-type", "palette"}, 8, false},
        TiffDepthCase{"bilevel", {"-monochrome"}, 1, false},
        TiffDepthCase{"cmyk", {"-colorspace", "cmyk", "-depth", "8"}, 24, false},
        TiffDepthCase{"rgba", {"-depth", "8", "-matte"}, 24, false},
        TiffDepthCase{"tiled", {"-depth", "8"}, 24, false, true},
        TiffDepthCase{"tiled_bilevel", {"-monochrome"}, 1, false, true}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST(TiffPages, OnlyTheSelectedPageIsDecodedAndTagsAreRead) {
    ScratchDir dir;
    ASSERT_TRUE(Tool({"gm", "convert", "-size", "20x10", "xc:red", "-size", "30x15", "xc:green",
                      "-size", "40x20", "xc:blue", dir / "three.tif"}));
    EXPECT_EQ(tess::imaging::TiffPageCount(dir / "three.tif"), 3);
    Image page;
    ASSERT_TRUE(page.Load(dir / "three.tif", ImageFormat::kTiff, 1));
    EXPECT_EQ(page.width(), 30);
    EXPECT_EQ(page.frame_count(), 3);
    EXPECT_EQ(page.PixelColor(0, 0).g, 128);
    EXPECT_FALSE(page.Load(dir / "three.tif", ImageFormat::kTiff, 3));
    EXPECT_FALSE(page.valid());

    ASSERT_TRUE(Tool({"gm", "convert", "-size", "20x10", "xc:white", "-units",
                      "PixelsPerCentimeter", "-density", "118.11x47.24", dir / "cm.tif"}));
    tess::image_readers::TiffPageTags tags;
    ASSERT_TRUE(tess::imaging::ReadTiffPageTags(dir / "cm.tif", 0, &tags));
    EXPECT_EQ(tags.resolutionUnit, RESUNIT_CENTIMETER);
    EXPECT_NEAR(tags.xResolution, 118.11, 0.01);
    EXPECT_EQ(tags.width, 20u);
    EXPECT_FALSE(tess::imaging::ReadTiffPageTags(dir / "cm.tif", 1, &tags));
    tess::imaging::ImageHeader header;
    ASSERT_TRUE(tess::imaging::ReadImageHeader(dir / "cm.tif", ImageFormat::kTiff, &header));
    EXPECT_NEAR(header.xdpi, 300, 0.1);
    EXPECT_NEAR(header.ydpi, 120, 0.1);
}

TEST(TiffPages, ReaderWalksPagesInAnyOrder) {
    ScratchDir dir;
    std::vector<std::string> argv = {"gm", "convert"};
    for (int i = 1; i <= 5; ++i) {
        argv.insert(argv.end(),
                    {"-size", std::to_string(10 * i) + "x8", "xc:gray" + std::to_string(i * 10)});
    }
    argv.push_back(dir / "five.tif");
    ASSERT_TRUE(Tool(argv));
    tess::imaging::TiffPageReader reader;
    ASSERT_TRUE(reader.Open(dir / "five.tif"));
    EXPECT_EQ(reader.page_count(), 5);
    Image page;
    for (int i : {0, 1, 2, 3, 4, 2, 0, 4, 4}) {
        ASSERT_TRUE(reader.LoadPage(i, &page)) << i;
        EXPECT_EQ(page.width(), 10 * (i + 1)) << i;
        EXPECT_EQ(ImageRgb(page), GmRgb(dir / "five.tif", i)) << i;
    }
    EXPECT_FALSE(reader.LoadPage(5, &page));
    EXPECT_FALSE(page.valid());
    EXPECT_TRUE(reader.LoadPage(1, &page));
    EXPECT_FALSE(reader.Open(dir / "missing.tif"));
    EXPECT_FALSE(reader.LoadPage(0, &page));
}

TEST(Conversions, TwoColourPaletteKeepsItsColoursWhenSaved) {
    ScratchDir dir;
    Image image;
    ASSERT_TRUE(image.Create(9, 3, 1));
    image.set_palette({{255, 0, 0}, {0, 0, 255}});
    image.row(1)[0] = 0xFF;
    ASSERT_TRUE(image.SaveTiff(dir / "two.tif"));
    EXPECT_EQ(GmRgb(dir / "two.tif"), ImageRgb(image));
}

}  // namespace
