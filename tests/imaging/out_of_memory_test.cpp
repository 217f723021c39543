// Memory running out inside the image library: every operation answers with a
// failure and nothing thrown leaves it. This program replaces the global allocation
// functions (support/allocation_limit) so that, while a test asks for it, every
// large request fails as it would on a machine without the memory for a big page.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "image_fixtures.h"
#include "imaging/image_library.h"
#include "support/allocation_limit.h"
#include "support/run_command.h"

namespace {

using tess::imaging::Image;
using tess::imaging::ImageFormat;
using namespace tess::test;

constexpr std::size_t kLimit = 1 << 20;  // a 1200 x 900 page needs several times this

TEST(OutOfMemory, LoadsFailInsteadOfThrowing) {
    ScratchDir dir;
    ASSERT_TRUE(Tool({"gm", "convert", "-size", "1200x900", "gradient:red-blue", "-depth", "8",
                      dir / "page.tif"}));
    ASSERT_TRUE(Tool({"gm", "convert", dir / "page.tif", dir / "page.png"}));
    ASSERT_TRUE(Tool({"opj_compress", "-i", dir / "page.png", "-o", dir / "page.jp2"}));
    ASSERT_TRUE(Tool({"gm", "convert", dir / "page.tif", "BMP3:" + (dir / "page.bmp")}));
    AllocationLimit limit(kLimit);
    // The bitmap's 3 MB are read whole before its header is parsed.
    tess::imaging::ImageHeader header;
    bool read = true;
    EXPECT_NO_THROW(
        read = tess::imaging::ReadImageHeader(dir / "page.bmp", ImageFormat::kBmp, &header));
    EXPECT_FALSE(read);
    Image image;
    for (const auto& [file, format] :
         {std::pair{"page.tif", ImageFormat::kTiff}, std::pair{"page.png", ImageFormat::kPng},
          std::pair{"page.jp2", ImageFormat::kJp2}}) {
        bool loaded = true;
        EXPECT_NO_THROW(loaded = image.Load(dir / file, format)) << file;
        EXPECT_FALSE(loaded) << file;
        EXPECT_FALSE(image.valid()) << file;
    }
    tess::imaging::TiffPageReader reader;
    ASSERT_TRUE(reader.Open(dir / "page.tif"));
    bool loaded = true;
    EXPECT_NO_THROW(loaded = reader.LoadPage(0, &image));
    EXPECT_FALSE(loaded);
}

TEST(OutOfMemory, ConversionsAndSavesFailAndKeepTheImage) {
    ScratchDir dir;
    Image grey;
    ASSERT_TRUE(grey.Create(1200, 900, 8));
    Image bits;
    ASSERT_TRUE(bits.Create(4000, 3000, 1));
    // Translucent pixels are flattened over white in a copy of the page.
    Image veiled;
    ASSERT_TRUE(veiled.Create(1200, 900, 24));
    veiled.set_alpha(std::vector<uint8_t>(size_t{1200} * 900, 128));
    AllocationLimit limit(kLimit);
    bool ok = true;
    EXPECT_NO_THROW(ok = grey.ConvertTo24());
    EXPECT_FALSE(ok);
    EXPECT_EQ(grey.bits_per_pixel(), 8);
    // The encoders read an opaque page's rows where they are: no copy to make.
    EXPECT_NO_THROW(ok = grey.SaveJpeg(dir / "a.jpg"));
    EXPECT_TRUE(ok) << tess::imaging::LastImageFailure();
    grey.set_tiff_compression(5);
    EXPECT_NO_THROW(ok = grey.SaveTiff(dir / "a.tif"));
    EXPECT_TRUE(ok) << tess::imaging::LastImageFailure();
    EXPECT_NO_THROW(ok = veiled.SaveJpeg(dir / "b.jpg"));
    EXPECT_FALSE(ok);
    veiled.set_tiff_compression(5);
    EXPECT_NO_THROW(ok = veiled.SaveTiff(dir / "b.tif"));
    EXPECT_FALSE(ok);
    EXPECT_EQ(veiled.alpha().size(), size_t{1200} * 900);
    EXPECT_NO_THROW(ok = bits.ConvertToGrey());
    EXPECT_FALSE(ok);
    EXPECT_EQ(bits.bits_per_pixel(), 1);
    std::vector<uint8_t> rows;
    EXPECT_NO_THROW(rows = bits.BitonalRows());
    EXPECT_TRUE(rows.empty());
    Image big;
    EXPECT_NO_THROW(ok = big.Create(2000, 2000, 24));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(big.valid());
}

std::string Le16(unsigned v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
std::string Le32(uint32_t v) {
    return Le16(v & 0xFFFF) + Le16(v >> 16);
}

// A 328-byte TIFF claiming a 12000 x 10000 8-bit RGB page (360 MB of samples) in one
// strip of 200 bytes.
std::string ThinRgbTiff(uint16_t compression) {
    constexpr uint32_t kEntries = 9, kBitsAt = 8 + 2 + kEntries * 12 + 4, kDataAt = kBitsAt + 6;
    const std::vector<std::array<uint32_t, 4>> entries = {
        {256, 4, 1, 12000},       {257, 4, 1, 10000}, {258, 3, 3, kBitsAt},
        {259, 3, 1, compression}, {262, 3, 1, 2},     {273, 4, 1, kDataAt},
        {277, 3, 1, 3},           {278, 4, 1, 10000}, {279, 4, 1, 200}};
    std::string t = "II*" + std::string(1, '\0') + Le32(8) + Le16(kEntries);
    for (const auto& e : entries) {
        t += Le16(e[0]) + Le16(e[1]) + Le32(e[2]);
        t += e[1] == 3 && e[2] == 1 ? Le16(e[3]) + Le16(0) : Le32(e[3]);
    }
    t += Le32(0) + Le16(8) + Le16(8) + Le16(8);
    // LZW data that starts well (a clear code, then literal codes) but runs out.
    std::string data(200, '\0');
    data[0] = static_cast<char>(0x80);
    return t + data;
}

TEST(ThinTiff, FailsBeforeAllocatingTheRaster) {
    ScratchDir dir;
    for (uint16_t compression : {uint16_t{5}, uint16_t{1}, uint16_t{32773}, uint16_t{8}}) {
        const std::string path = dir / ("thin" + std::to_string(compression) + ".tif");
        WriteFile(path, ThinRgbTiff(compression));
        ASSERT_EQ(ReadFile(path).size(), 328u);
        tess::imaging::ImageHeader header;
        ASSERT_TRUE(tess::imaging::ReadImageHeader(path, ImageFormat::kTiff, &header));
        ASSERT_EQ(header.width, 12000);
        // Refused requests are still counted: a missing check shows without the
        // machine having to find 360 MB.
        AllocationLimit limit(64 << 20);
        TakeLargestRequest();
        Image image;
        EXPECT_FALSE(image.Load(path, ImageFormat::kTiff)) << compression;
        EXPECT_FALSE(image.valid());
        tess::imaging::TiffPageReader reader;
        ASSERT_TRUE(reader.Open(path));
        EXPECT_FALSE(reader.LoadPage(0, &image)) << compression;
        EXPECT_LT(TakeLargestRequest(), std::size_t{1} << 20) << compression;
    }
}

// Uniform pages compress about as far as their compression can go; they still load.
TEST(ThinTiff, AllWhitePagesLoad) {
    ScratchDir dir;
    struct Case {
        const char* compress;
        const char* type;
        int bits;
    };
    for (const Case& c :
         {Case{"LZW", "TrueColor", 24}, Case{"LZW", "Grayscale", 8}, Case{"Zip", "TrueColor", 24},
          Case{"RLE", "Grayscale", 8}, Case{"None", "Grayscale", 8}}) {
        const std::string path = dir / (std::string(c.compress) + c.type + ".tif");
        ASSERT_TRUE(Tool({"gm", "convert", "-size", "2400x1800", "xc:white", "-type", c.type,
                          "-depth", "8", "-compress", c.compress, path}));
        Image image;
        ASSERT_TRUE(image.Load(path, ImageFormat::kTiff)) << path;
        EXPECT_EQ(image.width(), 2400);
        EXPECT_EQ(image.height(), 1800);
        EXPECT_EQ(image.bits_per_pixel(), c.bits) << path;
        EXPECT_EQ(image.row(1799)[2400 * c.bits / 8 - 1], 255) << path;
        tess::imaging::TiffPageReader reader;
        ASSERT_TRUE(reader.Open(path));
        EXPECT_TRUE(reader.LoadPage(0, &image)) << path;
    }
}

}  // namespace
