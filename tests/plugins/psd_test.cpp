// Photoshop files through the conversion plug-in: the composite image in every
// colour mode, raw and PackBits, 8 and 16 bits, checked against ImageMagick's reading.
#include <gtest/gtest.h>

#include <ostream>

#include "../imaging/image_fixtures.h"
#include "api/plugin_binding.h"
#include "imaging/image_library.h"
#include "imaging/psd_reader.h"
#include "platform/temp_dir.h"
#include "support/run_command.h"

namespace {

using namespace tess::test;
using tess::imaging::Image;

// Debian's GraphicsMagick has no PSD coder; ImageMagick writes and reads them.
const char* const kImageMagick = "convert-im6.q16";

std::string ImRgb(const std::string& psd) {
    CommandResult r = RunCommand({kImageMagick, psd + "[0]", "-depth", "8", "rgb:-"});
    return r.status == 0 ? r.out : "";
}

struct PsdCase {
    const char* name;
    std::vector<std::string> options;
    int mode;  // the colour mode the fixture must have (byte 25)
    int bpp;   // of the decoded composite
    int tolerance;
    // ImageMagick cannot read back the indexed files it writes: compare with the same
    // conversion written as PNG instead.
    bool reference_png = false;
};

class Psd : public ::testing::TestWithParam<PsdCase> {};

// ImageMagick converts `source` under `options`, then `more`, into `out`.
::testing::AssertionResult ImageMagickWrites(const std::string& source,
                                             const std::vector<std::string>& options,
                                             const std::vector<std::string>& more,
                                             const std::string& out) {
    std::vector<std::string> argv = {kImageMagick, source};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.insert(argv.end(), more.begin(), more.end());
    argv.push_back(out);
    return Tool(argv);
}

TEST_P(Psd, CompositeMatchesAnOutsideReaderAndConvertsToTiff) {
    const PsdCase& c = GetParam();
    ScratchDir dir;
    ASSERT_TRUE(Tool({kImageMagick, "-size", "29x17", "plasma:fractal", dir / "src.png"}));
    for (const char* out : {"a.psd", "reference.png"})
        ASSERT_TRUE(ImageMagickWrites(dir / "src.png", c.options, {}, dir / out));
    const std::string bytes = ReadFile(dir / "a.psd");
    ASSERT_GT(bytes.size(), 26u);
    ASSERT_EQ(bytes[25], c.mode) << "fixture colour mode";

    Image image;
    ASSERT_TRUE(tess::imaging::LoadPsdComposite(bytes, &image));
    EXPECT_EQ(image.width(), 29);
    EXPECT_EQ(image.height(), 17);
    EXPECT_EQ(image.bits_per_pixel(), c.bpp);
    EXPECT_LE(
        MaxDifference(ImageRgb(image), ImRgb(dir / (c.reference_png ? "reference.png" : "a.psd"))),
        c.tolerance);

    tess::api::SetPluginFolder(TESSALINE_BIN_DIR);
    ASSERT_EQ(ConvLoadPlugin(), 1);
    {
        tess::platform::TempFile out("1acp", ".tif");
        EXPECT_EQ(ConvPluginConvertToTiff(dir / "a.psd", out.path()), 0);
        EXPECT_EQ(tess::imaging::TiffPageCount(out.path()), 1);
        EXPECT_EQ(GmRgb(out.path()), ImageRgb(image));
    }
    ConvFreePlugin();
    tess::api::SetPluginFolder("");
}

INSTANTIATE_TEST_SUITE_P(
    Modes, Psd,
    ::testing::Values(
        PsdCase{"rgb_rle", {"-depth", "8", "-compress", "RLE"}, 3, 24, 0},
        PsdCase{"rgb_raw", {"-depth", "8", "-compress", "none"}, 3, 24, 0},
        PsdCase{"rgb_16bit", {"-depth", "16"}, 3, 24, 1},
        PsdCase{"grey_rle", {"-colorspace", "gray", "-depth", "8"}, 1, 8, 0},
        PsdCase{"grey_16bit_raw",
                {"-colorspace", "gray", "-depth", "16", "-compress", "none"},
                1,
                8,
                1},
        PsdCase{"indexed", {"-depth", "8", "-colors", "40", "-type", "palette"}, 2, 8, 1, true},
        PsdCase{"bitmap_rle", {"-monochrome", "-depth", "1"}, 0, 1, 0},
        PsdCase{"bitmap_raw", {"-monochrome", "-depth", "1", "-compress", "none"}, 0, 1, 0},
        PsdCase{"cmyk", {"-depth", "8", "-colorspace", "cmyk"}, 4, 24, 3}),
    [](const auto& instance) { return std::string(instance.param.name); });

// Composites with transparency, as ImageMagick writes them (a negative layer count
// says the first extra channel is the composite's transparency): the alpha is kept
// apart, and the converter's TIFF is the picture over white (16-bit samples cut to
// their high byte, colour and alpha, may round two levels away from ImageMagick).
struct TransparentCase {
    const char* name;
    std::vector<std::string> options;
    int mode;
    int tolerance;
};

void PrintTo(const TransparentCase& c, std::ostream* os) {
    *os << c.name;
}

class PsdTransparency : public ::testing::TestWithParam<TransparentCase> {};

TEST_P(PsdTransparency, CompositeIsDrawnOverWhite) {
    const TransparentCase& c = GetParam();
    ScratchDir dir;
    // Colour everywhere, under an alpha from opaque (left) to transparent (right).
    ASSERT_TRUE(Tool({kImageMagick, "-seed", "7", "-size", "29x17", "plasma:fractal", "(", "-size",
                      "17x29", "gradient:white-black", "-rotate", "-90", ")", "-alpha", "off",
                      "-compose", "CopyOpacity", "-composite", dir / "src.png"}));
    ASSERT_TRUE(ImageMagickWrites(dir / "src.png", c.options, {}, dir / "a.psd"));
    // Blended as RGB, as every other reader here does, CMYK included.
    ASSERT_TRUE(ImageMagickWrites(
        dir / "src.png", c.options,
        {"-colorspace", "sRGB", "-background", "white", "-flatten", "-alpha", "off", "-depth", "8"},
        dir / "over-white.png"));
    const std::string bytes = ReadFile(dir / "a.psd");
    ASSERT_GT(bytes.size(), 26u);
    ASSERT_EQ(bytes[25], c.mode) << "fixture colour mode";

    Image image;
    ASSERT_TRUE(tess::imaging::LoadPsdComposite(bytes, &image));
    ASSERT_EQ(image.alpha().size(), size_t{29 * 17});
    EXPECT_EQ(image.alpha()[0], 255);  // opaque on the left
    EXPECT_LT(image.alpha()[28], 16);  // all but transparent on the right

    tess::api::SetPluginFolder(TESSALINE_BIN_DIR);
    ASSERT_EQ(ConvLoadPlugin(), 1);
    {
        tess::platform::TempFile out("1acp", ".tif");
        EXPECT_EQ(ConvPluginConvertToTiff(dir / "a.psd", out.path()), 0);
        EXPECT_LE(MaxDifference(GmRgb(out.path()), GmRgb(dir / "over-white.png")), c.tolerance);
    }
    ConvFreePlugin();
    tess::api::SetPluginFolder("");
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PsdTransparency,
    ::testing::Values(TransparentCase{"rgb_rle", {"-depth", "8"}, 3, 1},
                      TransparentCase{"rgb_raw", {"-depth", "8", "-compress", "none"}, 3, 1},
                      TransparentCase{"rgb_16bit", {"-depth", "16"}, 3, 2},
                      TransparentCase{"grey", {"-colorspace", "gray", "-depth", "8"}, 1, 1},
                      TransparentCase{"cmyk", {"-colorspace", "cmyk", "-depth", "8"}, 4, 3}),
    [](const auto& instance) { return std::string(instance.param.name); });

std::string Be16(unsigned v) {
    return {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
}
std::string Be32(uint32_t v) {
    return Be16(v >> 16) + Be16(v & 0xFFFF);
}

// Header of a version-1 file, empty colour, resource and layer sections.
std::string PsdHead(uint32_t width, uint32_t height, unsigned channels, unsigned depth,
                    unsigned mode, unsigned compression) {
    return "8BPS" + Be16(1) + std::string(6, '\0') + Be16(channels) + Be32(height) + Be32(width) +
           Be16(depth) + Be16(mode) + Be32(0) + Be32(0) + Be32(0) + Be16(compression);
}

// Extra channels are transparency only when the layer count says so: otherwise
// they are saved selections, and the composite stays opaque.
TEST(PsdTransparency, ExtraChannelIsAlphaOnlyUnderANegativeLayerCount) {
    // Two RGB pixels and a fourth channel of zeros, uncompressed.
    const std::string head = "8BPS" + Be16(1) + std::string(6, '\0') + Be16(4) + Be32(1) + Be32(2) +
                             Be16(8) + Be16(3) + Be32(0) + Be32(0);
    const std::string planes = std::string("\xC8\x0A\x64\x14\x32\x1E", 6) + std::string(2, '\0');
    const struct {
        const char* name;
        std::string layers;  // the layer and mask section
        bool transparent;
    } cases[] = {
        {"no layers", Be32(0), false},
        {"one layer", Be32(6) + Be32(2) + Be16(1), false},
        {"negative count", Be32(6) + Be32(2) + Be16(0xFFFF), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        ASSERT_TRUE(tess::imaging::LoadPsdComposite(head + c.layers + Be16(0) + planes, &image));
        EXPECT_EQ(ImageRgb(image), std::string("\xC8\x64\x32\x0A\x14\x1E", 6));
        const std::vector<uint8_t> alpha =
            c.transparent ? std::vector<uint8_t>{0, 0} : std::vector<uint8_t>{};
        EXPECT_EQ(image.alpha(), alpha);
    }
}

TEST(PsdResolution, ComesFromTheResolutionResource) {
    ScratchDir dir;
    ASSERT_TRUE(Tool({kImageMagick, "-size", "20x10", "xc:gray", "-units", "PixelsPerInch",
                      "-density", "150", dir / "a.psd"}));
    Image image;
    ASSERT_TRUE(tess::imaging::LoadPsdComposite(ReadFile(dir / "a.psd"), &image));
    EXPECT_NEAR(image.xdpi(), 150, 0.01);
    EXPECT_NEAR(image.ydpi(), 150, 0.01);
}

TEST(PsdHostile, DamagedFilesFail) {
    ScratchDir dir;
    ASSERT_TRUE(
        Tool({kImageMagick, "-size", "40x30", "plasma:fractal", "-depth", "8", dir / "good.psd"}));
    const std::string good = ReadFile(dir / "good.psd");
    // PackBits rows whose counts run past the data, and runs that overflow the row.
    std::string overlong = PsdHead(4, 1, 1, 8, 1, 1) + Be16(2) + "\x7F\x01";
    std::string overflow = PsdHead(4, 1, 1, 8, 1, 1) + Be16(2) + "\x80\x01";
    // Each says what is wrong, and the plug-in hands that on.
    const struct {
        const char* name;
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"truncated", good.substr(0, good.size() / 2), "PSD: the file ends early"},
        {"header only", good.substr(0, 26), "PSD: the file ends early"},
        {"huge", PsdHead(300000, 300000, 3, 8, 3, 0) + std::string(64, '\0'),
         "PSD: image size out of range: 300000 x 300000 pixels, more than the"},
        {"run past the data", overlong, "PSD: damaged PackBits data in row 1 of channel 1"},
        {"run past the row", overflow, "PSD: damaged PackBits data in row 1 of channel 1"},
        {"no channels", PsdHead(4, 4, 0, 8, 3, 0),
         "PSD: damaged header: its RGB image has 0 channels"},
        {"32-bit", PsdHead(4, 4, 3, 32, 3, 0) + std::string(4 * 4 * 12, '\0'),
         "PSD: RGB images of 32 bits a sample are not read"},
        {"Lab", PsdHead(4, 4, 3, 8, 9, 0) + std::string(48, '\0'),
         "PSD: Lab images of 8 bits a sample are not read"},
        {"zip", PsdHead(4, 4, 3, 8, 3, 2) + std::string(48, '\0'),
         "PSD: its composite image is compressed with Zip, which this program does not read"},
        {"garbage", "8BPS" + std::string(200, '\xFF'),
         "PSD: damaged header: version 65535, not 1 or 2"},
    };
    tess::api::SetPluginFolder(TESSALINE_BIN_DIR);
    ASSERT_EQ(ConvLoadPlugin(), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        EXPECT_FALSE(tess::imaging::LoadPsdComposite(c.bytes, &image));
        EXPECT_EQ(tess::imaging::LastImageFailure().rfind(c.reason, 0), 0u)
            << tess::imaging::LastImageFailure();
        WriteFile(dir / "bad.psd", c.bytes);
        tess::platform::TempFile out("1acp", ".tif");
        std::string reason;
        EXPECT_LT(ConvPluginConvertToTiff(dir / "bad.psd", out.path(), &reason), 0);
        EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << reason;
    }
    ConvFreePlugin();
    tess::api::SetPluginFolder("");
    EXPECT_TRUE(PrivateTempFiles().empty());
    // The well-formed file still reads.
    Image image;
    EXPECT_TRUE(tess::imaging::LoadPsdComposite(good, &image));
}

}  // namespace
