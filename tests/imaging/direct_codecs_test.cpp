// The direct decoders and the JPEG encoder against what the image library did
// before them: JPEG files decoded by libjpeg-turbo against GraphicsMagick's decode
// of the same bytes (depth, palette, pixels, resolution, header); 8-bit TIFF pages
// read straight into rows against libtiff's RGBA reader; JPEG saves against
// GraphicsMagick's encoder, byte for byte.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <memory>
#include <string>
#include <vector>

#include "image_fixtures.h"
#include "imaging/codecs.h"
#include "imaging/image_library.h"
#include "support/run_command.h"

namespace {

using tess::imaging::CodecTable;
using tess::imaging::Image;
using tess::imaging::ImageFormat;
using tess::imaging::ImageHeader;
using tess::test::ExpectSameImage;
using tess::test::ReadFile;
using tess::test::ScratchDir;
using tess::test::Tool;
namespace detail = tess::imaging::detail;

// A picture with detail in every channel at odd sizes: gradients crossed with a
// fixed pseudo-random texture, so that every 8x8 block differs.
std::string MakeSource(const ScratchDir& dir) {
    const int w = 61, h = 37;
    std::string ppm = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    uint32_t state = 12345;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            state = state * 1103515245u + 12345u;
            const int noise = static_cast<int>(state >> 27);  // 0..31
            ppm += static_cast<char>((x * 4 + noise) & 0xFF);
            ppm += static_cast<char>((y * 6 + noise * 2) & 0xFF);
            ppm += static_cast<char>(((x + y) * 3 + 128 - noise) & 0xFF);
        }
    }
    const std::string src = dir / "src.ppm";
    tess::test::WriteFile(src, ppm);
    return src;
}

// A file made by a tool from dir/src.ppm, whose arguments name the folder "DIR/".
struct DirectCase {
    const char* name;
    ImageFormat format;
    std::vector<std::string> argv;
    bool direct;  // read by our own reader, not left to the module
};

const char* Coder(ImageFormat format) {
    return format == ImageFormat::kJpeg ? "JPEG" : format == ImageFormat::kPng ? "PNG" : "BMP";
}

detail::DirectRead DirectLoadOf(ImageFormat format, const std::string& data, Image* image) {
    return format == ImageFormat::kJpeg  ? detail::JpegLoad(data, image)
           : format == ImageFormat::kPng ? detail::PngLoad(data, image)
                                         : detail::BmpLoad(data, image);
}

detail::DirectRead DirectHeaderOf(ImageFormat format, const std::string& data, ImageHeader* h) {
    return format == ImageFormat::kJpeg  ? detail::JpegReadHeader(data, h)
           : format == ImageFormat::kPng ? detail::PngReadHeader(data, h)
                                         : detail::BmpReadHeader(data, h);
}

// A bottom-up bitmap turned into the same picture stored top-down.
std::string TopDown(const std::string& bmp) {
    auto le32 = [&](size_t at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bmp[at + i]);
        return v;
    };
    const uint32_t offset = le32(10), width = le32(18), height = le32(22);
    const uint32_t bits = static_cast<uint8_t>(bmp[28]) | static_cast<uint8_t>(bmp[29]) << 8;
    const size_t stride = (size_t{width} * bits + 31) / 32 * 4;
    std::string out = bmp.substr(0, offset);
    const auto negative = static_cast<uint32_t>(-static_cast<int32_t>(height));
    for (int i = 0; i < 4; ++i) out[22 + i] = static_cast<char>(negative >> (8 * i));
    for (uint32_t y = height; y-- > 0;) out += bmp.substr(offset + y * stride, stride);
    return out;
}

class DirectDecode : public ::testing::TestWithParam<DirectCase> {};

TEST_P(DirectDecode, SameImageAsTheImageLibrary) {
    const DirectCase& c = GetParam();
    ScratchDir dir;
    MakeSource(dir);
    std::vector<std::string> argv;
    std::string path;
    for (const std::string& a : c.argv) {
        const size_t at = a.find("DIR/");
        argv.push_back(
            at == std::string::npos ? a : a.substr(0, at) + dir.path() + "/" + a.substr(at + 4));
        if (at != std::string::npos) path = dir.path() + "/" + a.substr(at + 4);
    }
    ASSERT_TRUE(Tool(argv));
    std::string data = ReadFile(path);
    if (std::string(c.name).find("top_down") != std::string::npos) {
        data = TopDown(data);
        tess::test::WriteFile(path, data);
    }
    const detail::DirectRead expected =
        c.direct ? detail::DirectRead::kDone : detail::DirectRead::kNotMine;

    Image ours, theirs;
    ASSERT_EQ(DirectLoadOf(c.format, data, &ours), expected) << tess::imaging::LastImageFailure();
    ASSERT_TRUE(
        detail::CallCodec(&CodecTable::magick_load, data, Coder(c.format), 0, false, &theirs))
        << tess::imaging::LastImageFailure();
    ImageHeader h1, h2;
    ASSERT_EQ(DirectHeaderOf(c.format, data, &h1), expected);
    ASSERT_TRUE(detail::CallCodec(&CodecTable::magick_read_header, data, Coder(c.format), &h2));
    if (c.direct) {
        ExpectSameImage(ours, theirs, "");
        EXPECT_EQ(h1.width, h2.width);
        EXPECT_EQ(h1.height, h2.height);
        EXPECT_EQ(h1.bits_per_pixel, h2.bits_per_pixel);
        EXPECT_DOUBLE_EQ(h1.xdpi, h2.xdpi);
        EXPECT_DOUBLE_EQ(h1.ydpi, h2.ydpi);
        EXPECT_EQ(h1.frames, h2.frames);
    }
    // Whichever reader takes it, the library's own entry gives the module's image.
    Image loaded;
    ASSERT_TRUE(loaded.Load(path, c.format)) << tess::imaging::LastImageFailure();
    ExpectSameImage(loaded, theirs, "through Image::Load");
}

constexpr ImageFormat kJpeg = ImageFormat::kJpeg, kPng = ImageFormat::kPng,
                      kBmp = ImageFormat::kBmp;

INSTANTIATE_TEST_SUITE_P(
    Kinds, DirectDecode,
    ::testing::Values(
        DirectCase{
            "jpeg", kJpeg, {"gm", "convert", "DIR/src.ppm", "-quality", "80", "DIR/a.jpg"}, true},
        DirectCase{"jpeg_per_inch",
                   kJpeg,
                   {"gm", "convert", "DIR/src.ppm", "-density", "300x150", "-units",
                    "PixelsPerInch", "DIR/a.jpg"},
                   true},
        DirectCase{"jpeg_per_centimetre",
                   kJpeg,
                   {"gm", "convert", "DIR/src.ppm", "-density", "118x59", "-units",
                    "PixelsPerCentimeter", "DIR/a.jpg"},
                   true},
        DirectCase{"jpeg_progressive",
                   kJpeg,
                   {"gm", "convert", "DIR/src.ppm", "-interlace", "Line", "DIR/a.jpg"},
                   true},
        DirectCase{"jpeg_full_chroma",
                   kJpeg,
                   {"gm", "convert", "DIR/src.ppm", "-sampling-factor", "1x1", "DIR/a.jpg"},
                   true},
        DirectCase{"jpeg_grey",
                   kJpeg,
                   {"gm", "convert", "DIR/src.ppm", "-colorspace", "gray", "DIR/a.jpg"},
                   true},
        DirectCase{"jpeg_grey_progressive",
                   kJpeg,
                   {"gm", "convert", "DIR/src.ppm", "-colorspace", "gray", "-interlace", "Line",
                    "DIR/a.jpg"},
                   true},
        DirectCase{"png_rgb", kPng, {"gm", "convert", "DIR/src.ppm", "PNG24:DIR/a.png"}, true},
        DirectCase{"png_rgb_interlaced",
                   kPng,
                   {"gm", "convert", "DIR/src.ppm", "-interlace", "Line", "PNG24:DIR/a.png"},
                   true},
        DirectCase{"png_rgb_per_centimetre",
                   kPng,
                   {"gm", "convert", "DIR/src.ppm", "-density", "118x59", "-units",
                    "PixelsPerCentimeter", "PNG24:DIR/a.png"},
                   true},
        DirectCase{"png_rgba",
                   kPng,
                   {"convert", "DIR/src.ppm", "-alpha", "set", "-channel", "A", "-fx", "i/w",
                    "+channel", "PNG32:DIR/a.png"},
                   true},
        DirectCase{"png_grey",
                   kPng,
                   {"gm", "convert", "DIR/src.ppm", "-colorspace", "gray", "DIR/a.png"},
                   true},
        DirectCase{"png_one_bit",
                   kPng,
                   {"gm", "convert", "DIR/src.ppm", "-monochrome", "DIR/a.png"},
                   true},
        DirectCase{"png_palette_200",
                   kPng,
                   {"gm", "convert", "DIR/src.ppm", "-colors", "200", "PNG8:DIR/a.png"},
                   true},
        DirectCase{"png_palette_12",
                   kPng,
                   {"gm", "convert", "DIR/src.ppm", "-colors", "12", "PNG8:DIR/a.png"},
                   true},
        DirectCase{"png_palette_two_colours",
                   kPng,
                   {"convert", "DIR/src.ppm", "-colors", "2", "-type", "Palette", "PNG8:DIR/a.png"},
                   true},
        DirectCase{"png_grey_palette",
                   kPng,
                   {"convert", "DIR/src.ppm", "-colorspace", "gray", "-colors", "60", "-type",
                    "Palette", "PNG8:DIR/a.png"},
                   true},
        DirectCase{
            "png_grey_16_bits",
            kPng,
            {"gm", "convert", "DIR/src.ppm", "-colorspace", "gray", "-depth", "16", "DIR/a.png"},
            false},
        DirectCase{"png_rgb_16_bits",
                   kPng,
                   {"convert", "DIR/src.ppm", "-depth", "16", "PNG48:DIR/a.png"},
                   false},
        DirectCase{"png_palette_with_transparency",
                   kPng,
                   {"convert", "DIR/src.ppm", "-fuzz", "25%", "-transparent", "rgb(0,0,128)",
                    "-colors", "30", "PNG8:DIR/a.png"},
                   false},
        DirectCase{"bmp_colour", kBmp, {"gm", "convert", "DIR/src.ppm", "BMP3:DIR/a.bmp"}, true},
        DirectCase{
            "bmp_colour_top_down", kBmp, {"gm", "convert", "DIR/src.ppm", "BMP3:DIR/a.bmp"}, true},
        DirectCase{"bmp_colour_per_centimetre",
                   kBmp,
                   {"gm", "convert", "DIR/src.ppm", "-density", "118x59", "-units",
                    "PixelsPerCentimeter", "BMP3:DIR/a.bmp"},
                   true},
        DirectCase{"bmp_grey_pixels_in_colour",
                   kBmp,
                   {"convert", "DIR/src.ppm", "-colorspace", "gray", "-type", "TrueColor",
                    "BMP3:DIR/a.bmp"},
                   true},
        DirectCase{"bmp_palette_200_run_length",
                   kBmp,
                   {"gm", "convert", "DIR/src.ppm", "-colors", "200", "BMP3:DIR/a.bmp"},
                   true},
        DirectCase{"bmp_palette_200_top_down",
                   kBmp,
                   {"gm", "convert", "DIR/src.ppm", "-colors", "200", "-compress", "None",
                    "BMP3:DIR/a.bmp"},
                   true},
        DirectCase{"bmp_palette_12",
                   kBmp,
                   {"gm", "convert", "DIR/src.ppm", "-colors", "12", "BMP3:DIR/a.bmp"},
                   true},
        DirectCase{
            "bmp_palette_12_run_length",
            kBmp,
            {"convert", "DIR/src.ppm", "-colors", "12", "-compress", "RLE", "BMP3:DIR/a.bmp"},
            true},
        DirectCase{"bmp_grey",
                   kBmp,
                   {"gm", "convert", "DIR/src.ppm", "-colorspace", "gray", "BMP3:DIR/a.bmp"},
                   true},
        DirectCase{"bmp_one_bit",
                   kBmp,
                   {"gm", "convert", "DIR/src.ppm", "-monochrome", "BMP3:DIR/a.bmp"},
                   true},
        DirectCase{"bmp_os2", kBmp, {"gm", "convert", "DIR/src.ppm", "BMP2:DIR/a.bmp"}, false},
        DirectCase{"bmp_with_alpha",
                   kBmp,
                   {"convert", "DIR/src.ppm", "-alpha", "set", "-channel", "A", "-fx", "i/w",
                    "+channel", "BMP:DIR/a.bmp"},
                   false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// CMYK files, Adobe-marked or not, are left to the image library's reader, which
// knows how such files store their inks.
// `bmp` (a Windows bitmap of 40 header bytes, without a resolution) under an OS/2
// 2.x header cut short after `size` bytes: the fields it leaves out are 0, so where
// the count of colours goes, the palette holds every colour of its depth.
std::string CutToOs2(const std::string& bmp, uint32_t size) {
    auto le = [&](size_t at, int bytes) {
        uint32_t v = 0;
        for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bmp[at + i]);
        return v;
    };
    const uint32_t offset = le(10, 4), bits = le(28, 2), used = le(46, 4);
    const uint32_t colours = bits > 8 ? 0 : used != 0 ? used : 1u << bits;
    std::string palette = bmp.substr(54, size_t{colours} * 4);
    if (bits <= 8 && size < 36) palette.resize(size_t{4} << bits, '\0');
    std::string header = bmp.substr(14, size);
    for (int i = 0; i < 4; ++i) header[static_cast<size_t>(i)] = static_cast<char>(size >> (8 * i));
    const std::string pixels = bmp.substr(offset);
    const auto put32 = [](uint32_t v) {
        std::string out(4, '\0');
        for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
        return out;
    };
    const uint32_t start = 14 + size + static_cast<uint32_t>(palette.size());
    return "BM" + put32(start + static_cast<uint32_t>(pixels.size())) + put32(0) + put32(start) +
           header + palette + pixels;
}

// An OS/2 2.x bitmap whose header stops after its bit count, or a later field,
// holds the picture of the Windows bitmap it was cut from.
TEST(BmpShortOs2Header, ReadsAsTheBitmapItWasCutFrom) {
    ScratchDir dir;
    const std::string src = MakeSource(dir);
    const struct {
        const char* name;
        std::vector<std::string> options;  // of the Windows bitmap written from src
        uint32_t size;                     // a header without the compression field holds no runs
    } cases[] = {
        {"24 bits", {}, 16},
        {"1 bit", {"-monochrome"}, 16},
        {"an 8-bit palette", {"-colors", "200", "-compress", "None"}, 16},
        {"an 8-bit palette with its count of colours", {"-colors", "200"}, 36},
        {"8-bit runs", {"-colors", "200", "-compress", "RLE"}, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> argv = {"convert", src};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        argv.push_back("BMP3:" + (dir / "a.bmp"));
        ASSERT_TRUE(Tool(argv));
        std::string windows = ReadFile(dir / "a.bmp");
        ASSERT_EQ(windows[14], 40);
        windows.replace(38, 8, std::string(8, '\0'));  // no resolution, as the short header
        const std::string os2 = CutToOs2(windows, c.size);

        Image ours, theirs;
        ASSERT_EQ(detail::BmpLoad(os2, &ours), detail::DirectRead::kDone)
            << tess::imaging::LastImageFailure();
        ASSERT_TRUE(detail::CallCodec(&CodecTable::magick_load, windows, "BMP", 0, false, &theirs))
            << tess::imaging::LastImageFailure();
        ExpectSameImage(ours, theirs, "");
        ImageHeader header;
        ASSERT_EQ(detail::BmpReadHeader(os2, &header), detail::DirectRead::kDone);
        EXPECT_EQ(header.bits_per_pixel, theirs.bits_per_pixel());
    }
}

// A run-length bitmap of `bits` (8 or 4) and `width` x `height` pixels, stored
// bottom-up, with 16 colours that are not greys and the run-length `data`.
std::string RunLengthBmp(int bits, int width, int height, const std::string& data) {
    auto le = [](uint32_t v, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i) out += static_cast<char>(i < 4 ? v >> (8 * i) : 0);
        return out;
    };
    std::string palette;
    for (uint32_t i = 0; i < 16; ++i) palette += le(0x102030u * i + 0x000040u, 4);
    const auto at = static_cast<uint32_t>(14 + 40 + palette.size());
    const std::string header =
        le(40, 4) + le(static_cast<uint32_t>(width), 4) + le(static_cast<uint32_t>(height), 4) +
        le(1, 2) + le(static_cast<uint32_t>(bits), 2) + le(bits == 8 ? 1 : 2, 4) +
        le(static_cast<uint32_t>(data.size()), 4) + le(0, 8) + le(16, 4) + le(0, 4);
    return "BM" + le(at + static_cast<uint32_t>(data.size()), 4) + le(0, 4) + le(at, 4) + header +
           palette + data;
}

// Run-length data that leaves its row or the picture is refused with what it did:
// the pixels it would place cannot be told (they used to go nowhere, and the page
// came out nearly blank). Data that keeps within them reads as before: pixels a
// delta skips, the rest after an early end of bitmap and indices beyond the
// palette take entry 0, and a row may be filled up to its stored size.
TEST(BmpRunLengths, RunsThatLeaveTheirRowOrThePictureAreRefused) {
    const std::string eol("\0\0", 2), eob("\0\1", 2);
    auto run = [](int count, int value) { return std::string{char(count), char(value)}; };
    auto delta = [](int right, int up) { return std::string{0, 2, char(right), char(up)}; };
    auto absolute = [](std::string indices) {  // 8-bit, padded to 16 bits
        std::string out{0, char(indices.size())};
        out += indices;
        if (indices.size() % 2) out += '\0';
        return out;
    };
    const std::string full8 = run(8, 1) + eol + run(8, 1) + eol + run(8, 1) + eol;
    const struct {
        const char* name;
        int bits, width, height;
        std::string data;
        std::vector<std::string> rows;  // indices, bottom row first; empty when refused
        std::string why;
    } cases[] = {
        {"8-bit rows",
         8,
         8,
         4,
         run(8, 2) + eol + run(4, 3) + run(4, 4) + eol + full8 + eob,
         {"22222222", "33334444", "11111111", "11111111"},
         ""},
        {"a delta inside the picture",
         8,
         8,
         4,
         run(2, 2) + delta(3, 1) + run(3, 5) + eol + full8 + eob,
         {"22000000", "00000555", "11111111", "11111111"},
         ""},
        {"a delta to the row's end",
         8,
         8,
         4,
         run(4, 2) + delta(4, 0) + eol + full8 + eob,
         {"22220000", "11111111", "11111111", "11111111"},
         ""},
        {"a delta to the picture's end",
         8,
         8,
         4,
         full8 + delta(0, 1) + eob,
         {"11111111", "11111111", "11111111", "00000000"},
         ""},
        {"an early end of bitmap",
         8,
         8,
         4,
         run(8, 2) + eob,
         {"22222222", "00000000", "00000000", "00000000"},
         ""},
        {"no end of bitmap",
         8,
         8,
         4,
         full8 + run(8, 6) + eol,
         {"11111111", "11111111", "11111111", "66666666"},
         ""},
        {"an index beyond the palette",
         8,
         8,
         4,
         run(8, 200) + eol + full8 + eob,
         {"00000000", "11111111", "11111111", "11111111"},
         ""},
        {"absolute 8-bit indices",
         8,
         8,
         4,
         absolute({1, 2, 3}) + run(5, 4) + eol + full8 + eob,
         {"12344444", "11111111", "11111111", "11111111"},
         ""},
        {"a 4-bit row of odd width",
         4,
         5,
         2,
         run(5, 0x12) + eol + run(5, 0x34) + eob,
         {"12121", "34343"},
         ""},
        {"4-bit absolute indices of odd width",
         4,
         5,
         2,
         std::string{0, 5, 0x12, 0x34, 0x50, 0} + eol + run(5, 0x34) + eob,
         {"12345", "34343"},
         ""},
        // As ImageMagick writes them: runs up to the row's stored size, a whole
        // number of 32-bit words.
        {"a 4-bit row of odd width filled to its stored size",
         4,
         5,
         2,
         run(8, 0x12) + eol + std::string{0, 8, 0x34, 0x56, 0x78, 0x12} + eob,
         {"12121", "34567"},
         ""},
        {"an 8-bit row filled to its stored size",
         8,
         6,
         2,
         run(6, 1) + run(2, 9) + eol + absolute({1, 2, 3, 4, 5, 6, 7, 8}) + eob,
         {"111111", "123456"},
         ""},

        {"an 8-bit absolute run longer than the row",
         8,
         8,
         4,
         absolute({1, 2, 3, 1, 2, 3, 1, 2, 3, 1}) + eol + full8 + eob,
         {},
         "the bitmap's run-length data runs past the end of a row"},
        {"an 8-bit run past the row's end",
         8,
         8,
         4,
         run(4, 2) + run(5, 2) + eol + full8 + eob,
         {},
         "the bitmap's run-length data runs past the end of a row"},
        {"rows without their end of line",
         8,
         8,
         4,
         run(8, 1) + run(8, 2) + run(8, 3) + eob,
         {},
         "the bitmap's run-length data runs past the end of a row"},
        {"a delta past the row's end",
         8,
         8,
         4,
         run(4, 2) + delta(6, 0) + eol + full8 + eob,
         {},
         "the bitmap's run-length data runs past the end of a row"},
        {"an 8-bit run past the row's stored size",
         8,
         6,
         2,
         run(9, 1) + eol + run(6, 1) + eob,
         {},
         "the bitmap's run-length data runs past the end of a row"},
        {"a delta beyond the last row",
         8,
         8,
         4,
         run(8, 2) + eol + delta(0, 10) + run(8, 1) + eob,
         {},
         "the bitmap's run-length data moves past its last row"},
        {"a 4-bit absolute run longer than the row's stored size",
         4,
         5,
         2,
         std::string{0, 9, 0x12, 0x31, 0x23, 0x12, 0x30, 0} + eol + run(5, 0x34) + eob,
         {},
         "the bitmap's run-length data runs past the end of a row"},
        {"a 4-bit run past the row's stored size",
         4,
         5,
         2,
         run(9, 0x12) + eol + run(5, 0x34) + eob,
         {},
         "the bitmap's run-length data runs past the end of a row"},
        {"a 4-bit delta beyond the last row",
         4,
         5,
         2,
         run(5, 0x12) + eol + delta(0, 9) + eob,
         {},
         "the bitmap's run-length data moves past its last row"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bmp = RunLengthBmp(c.bits, c.width, c.height, c.data);
        Image image;
        const detail::DirectRead read = detail::BmpLoad(bmp, &image);
        if (c.rows.empty()) {
            EXPECT_EQ(read, detail::DirectRead::kFailed);
            EXPECT_EQ(tess::imaging::LastImageFailure(), c.why);
            continue;
        }
        ASSERT_EQ(read, detail::DirectRead::kDone) << tess::imaging::LastImageFailure();
        ASSERT_EQ(image.bits_per_pixel(), 4);  // 16 colours
        for (int y = 0; y < c.height; ++y) {
            std::string indices;
            const uint8_t* row = image.row(c.height - 1 - y);
            for (int x = 0; x < c.width; ++x)
                indices += "0123456789abcdef"[(row[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F];
            EXPECT_EQ(indices, c.rows[static_cast<size_t>(y)]) << "row " << y << " from the bottom";
        }
    }
}

TEST(JpegDecode, CmykIsLeftToTheImageLibrary) {
    ScratchDir dir;
    const std::string src = MakeSource(dir);
    const std::string jpg = dir / "cmyk.jpg";
    ASSERT_TRUE(Tool({"gm", "convert", src, "-colorspace", "CMYK", jpg}));
    const std::string data = ReadFile(jpg);
    ASSERT_NE(data.find("Adobe"), std::string::npos) << "the encoder wrote no Adobe marker";
    Image ours;
    EXPECT_EQ(detail::JpegLoad(data, &ours), detail::DirectRead::kNotMine);
    ImageHeader header;
    EXPECT_EQ(detail::JpegReadHeader(data, &header), detail::DirectRead::kNotMine);
    Image loaded, theirs;
    ASSERT_TRUE(loaded.Load(jpg, ImageFormat::kJpeg)) << tess::imaging::LastImageFailure();
    ASSERT_TRUE(detail::CallCodec(&CodecTable::magick_load, data, "JPEG", 0, false, &theirs));
    ExpectSameImage(loaded, theirs, "cmyk");
}

TEST(JpegDecode, DamagedStreamFailsWithLibjpegsReason) {
    ScratchDir dir;
    const std::string jpg = dir / "a.jpg";
    ASSERT_TRUE(Tool({"gm", "convert", MakeSource(dir), jpg}));
    std::string data = ReadFile(jpg);
    // A frame header claiming 0 lines.
    const size_t sof = data.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    data[sof + 5] = 0;
    data[sof + 6] = 0;
    Image image;
    EXPECT_EQ(detail::JpegLoad(data, &image), detail::DirectRead::kNotMine);
    EXPECT_FALSE(image.valid());
}

// libjpeg only warns where the data ends before the picture does, or where the coded
// data is broken off by a marker, and makes up the rest in grey: such a picture is
// refused with the warning, where the header alone is read as it stands.
TEST(JpegDecode, DataThatEndsOrBreaksOffEarlyIsRefusedWithTheWarning) {
    ScratchDir dir;
    const std::string jpg = dir / "a.jpg";
    ASSERT_TRUE(Tool({"gm", "convert", MakeSource(dir), jpg}));
    const std::string whole = ReadFile(jpg);
    const size_t sos = whole.find("\xFF\xDA");
    ASSERT_NE(sos, std::string::npos);
    const size_t scan =
        sos + 2 +
        (static_cast<uint8_t>(whole[sos + 2]) << 8 | static_cast<uint8_t>(whole[sos + 3]));
    size_t middle = scan + (whole.size() - scan) / 2;
    while (whole[middle - 1] == '\xFF') ++middle;  // not inside a stuffed byte
    const std::string ends_early =
        "JPEG: the file ends early (libjpeg: Premature end of JPEG file)";
    struct Case {
        const char* name;
        std::string data;
        std::string reason;
        bool header_read;  // the size can still be told
    } cases[] = {
        {"cut in the coded data", whole.substr(0, middle), ends_early, true},
        {"cut inside the scan header", whole.substr(0, sos + 4), ends_early, false},
        {"without its end marker", whole.substr(0, whole.size() - 2), ends_early, true},
        {"an end marker in the middle of the coded data",
         whole.substr(0, middle) + "\xFF\xD9" + whole.substr(middle),
         "JPEG: damaged data (libjpeg: Corrupt JPEG data: premature end of data segment)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        detail::ClearFailure();
        Image image;
        EXPECT_EQ(detail::JpegLoad(c.data, &image), detail::DirectRead::kFailed);
        EXPECT_FALSE(image.valid());
        EXPECT_EQ(tess::imaging::LastImageFailure(), c.reason);
        ImageHeader header;
        EXPECT_EQ(detail::JpegReadHeader(c.data, &header),
                  c.header_read ? detail::DirectRead::kDone : detail::DirectRead::kFailed);
    }
    Image image;
    EXPECT_EQ(detail::JpegLoad(whole, &image), detail::DirectRead::kDone);
}

// ---- TIFF pages read straight into rows ----

// libtiff's RGBA reader, top row first, as 8-bit RGB triples: the reference that
// every one of these pages must decode to.
std::string RgbaReference(const std::string& path, int* width, int* height) {
    TIFF* t = TIFFOpen(path.c_str(), "r");
    if (!t) return {};
    uint32_t w = 0, h = 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
    std::vector<uint32_t> raster(size_t{w} * h);
    std::string rgb;
    if (TIFFReadRGBAImageOriented(t, w, h, raster.data(), ORIENTATION_TOPLEFT, 0)) {
        for (uint32_t px : raster) {
            rgb += static_cast<char>(TIFFGetR(px));
            rgb += static_cast<char>(TIFFGetG(px));
            rgb += static_cast<char>(TIFFGetB(px));
        }
    }
    TIFFClose(t);
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return rgb;
}

struct TiffCase {
    const char* name;
    std::vector<std::string> tiffcp;  // options of tiffcp over the 8-bit source
    const char* input;                // "src" colour or "grey"
    const char* photometric;          // "" as written, else tiffset value for tag 262
    int bpp;
};

class TiffRows : public ::testing::TestWithParam<TiffCase> {};

TEST_P(TiffRows, SamePixelsAsTheRgbaReader) {
    const TiffCase& c = GetParam();
    ScratchDir dir;
    const std::string src = MakeSource(dir);
    const std::string raw = dir / "raw.tif", tif = dir / "a.tif";
    std::vector<std::string> make = {"gm", "convert", src};
    if (std::string(c.input) == "grey") make.insert(make.end(), {"-colorspace", "gray"});
    make.insert(make.end(), {"-compress", "None", "TIFF:" + raw});
    ASSERT_TRUE(Tool(make));
    std::vector<std::string> copy = {"tiffcp"};
    copy.insert(copy.end(), c.tiffcp.begin(), c.tiffcp.end());
    copy.insert(copy.end(), {raw, tif});
    ASSERT_TRUE(Tool(copy));
    if (*c.photometric) {
        ASSERT_TRUE(Tool({"tiffset", "-s", "262", c.photometric, tif}));
    }

    int w = 0, h = 0;
    const std::string reference = RgbaReference(tif, &w, &h);
    ASSERT_FALSE(reference.empty()) << c.name;
    Image image;
    ASSERT_TRUE(image.Load(tif, ImageFormat::kTiff)) << tess::imaging::LastImageFailure();
    EXPECT_EQ(image.width(), w);
    EXPECT_EQ(image.height(), h);
    EXPECT_EQ(image.bits_per_pixel(), c.bpp) << c.name;
    EXPECT_EQ(tess::test::MaxDifference(tess::test::ImageRgb(image), reference), 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Pages, TiffRows,
    ::testing::Values(
        TiffCase{"rgb_lzw_strips", {"-c", "lzw", "-r", "8"}, "src", "", 24},
        TiffCase{"rgb_lzw_predictor", {"-c", "lzw:2"}, "src", "", 24},
        TiffCase{"rgb_deflate_tiles", {"-c", "zip", "-t", "-w", "16", "-l", "16"}, "src", "", 24},
        TiffCase{"rgb_jpeg_ycbcr", {"-c", "jpeg:90", "-r", "16"}, "src", "", 24},
        TiffCase{
            "rgb_jpeg_ycbcr_tiles", {"-c", "jpeg", "-t", "-w", "32", "-l", "16"}, "src", "", 24},
        TiffCase{"rgb_jpeg_rgb", {"-c", "jpeg:r", "-r", "16"}, "src", "", 24},
        TiffCase{"rgb_packbits", {"-c", "packbits"}, "src", "", 24},
        TiffCase{"grey_tiles", {"-c", "lzw", "-t", "-w", "16", "-l", "16"}, "grey", "", 8},
        TiffCase{"grey_tiles_white_is_zero",
                 {"-c", "none", "-t", "-w", "16", "-l", "32"},
                 "grey",
                 "0",
                 8}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Pages of other sample kinds are not read straight into rows: 16-bit and
// floating-point samples (tiled or not), palettes and CMYK stay with the readers
// that convert them.
TEST(TiffRowsApply, OnlyEightBitGreyAndColourPages) {
    ScratchDir dir;
    const std::string src = MakeSource(dir);
    const struct {
        const char* name;
        std::vector<std::string> make;  // writes dir/raw.tif
        std::vector<std::string> tiffcp;
        bool applies;
    } cases[] = {
        {"rgb", {"gm", "convert", src, "-compress", "None", "TIFF:DIR/raw.tif"}, {}, true},
        {"grey_16_tiled",
         {"gm", "convert", src, "-colorspace", "gray", "-depth", "16", "-compress", "None",
          "TIFF:DIR/raw.tif"},
         {"-t", "-w", "16", "-l", "16"},
         false},
        {"rgb_16", {"gm", "convert", src, "-depth", "16", "TIFF:DIR/raw.tif"}, {}, false},
        {"float_tiled",
         {"gm", "convert", src, "-define", "tiff:sample-format=ieeefp", "-depth", "32", "-compress",
          "None", "TIFF:DIR/raw.tif"},
         {"-t", "-w", "16", "-l", "16"},
         false},
        {"palette", {"gm", "convert", src, "-colors", "50", "TIFF:DIR/raw.tif"}, {}, false},
        {"cmyk", {"gm", "convert", src, "-colorspace", "CMYK", "TIFF:DIR/raw.tif"}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> make;
        for (const std::string& a : c.make)
            make.push_back(a.rfind("TIFF:DIR/", 0) == 0 ? "TIFF:" + (dir / "raw.tif") : a);
        ASSERT_TRUE(Tool(make));
        std::vector<std::string> copy = {"tiffcp"};
        copy.insert(copy.end(), c.tiffcp.begin(), c.tiffcp.end());
        copy.insert(copy.end(), {dir / "raw.tif", dir / "a.tif"});
        ASSERT_TRUE(Tool(copy));
        TIFF* t = TIFFOpen((dir / "a.tif").c_str(), "r");
        ASSERT_NE(t, nullptr);
        tess::image_readers::TiffPageTags tags = tess::image_readers::ReadTiffPageTags(t);
        if (!tags.photometric) tags.photometric = tess::image_readers::NaturalPhotometric(tags);
        EXPECT_EQ(detail::TiffRowsApply(t, tags), c.applies);
        TIFFClose(t);
    }
}

// ---- JPEG saves ----

Image Picture(int width, int height, int bpp) {
    Image image;
    image.Create(width, height, bpp);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = image.row(y);
        for (int x = 0; x < width * bpp / 8; ++x)
            row[x] = static_cast<uint8_t>((x * 7 + y * 13 + (x * y) % 31) & 0xFF);
    }
    return image;
}

TEST(JpegSave, SameBytesAsTheImageLibrarysEncoder) {
    struct Case {
        const char* name;
        int width, height, bpp;
        double xdpi, ydpi;
        int quality;
    } cases[] = {
        {"colour_300dpi", 61, 37, 24, 300, 300, 75},
        {"colour_no_resolution", 64, 48, 24, 0, 0, 90},
        {"colour_fractional_dpi", 17, 9, 24, 299.99, 150.7, 50},
        {"grey", 61, 37, 8, 200, 200, 75},
        {"grey_quality_100", 33, 65, 8, 0, 0, 100},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        Image image = Picture(c.width, c.height, c.bpp);
        image.set_dpi(c.xdpi, c.ydpi);
        image.set_jpeg_quality(c.quality);
        const std::string path = dir / (std::string(c.name) + ".jpg");
        ASSERT_TRUE(image.SaveJpeg(path)) << tess::imaging::LastImageFailure();
        std::string theirs;
        ASSERT_TRUE(detail::CallCodec(&CodecTable::magick_encode_jpeg, image, c.quality, &theirs));
        EXPECT_EQ(ReadFile(path), theirs) << c.name;
    }
}

TEST(JpegSave, UnwritableFileFailsWithAReason) {
    Image image = Picture(8, 8, 24);
    EXPECT_FALSE(image.SaveJpeg("/nonexistent-folder/a.jpg"));
    EXPECT_FALSE(tess::imaging::LastImageFailure().empty());
}

}  // namespace
