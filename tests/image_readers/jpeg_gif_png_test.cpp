#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include <zlib.h>

#include "image_readers/gif_reader.h"
#include "image_readers/jpeg_scan.h"
#include "image_readers/png_reader.h"
#include "platform/c_file.h"
#include "support/run_command.h"

namespace tess::image_readers {
namespace {

std::string Segment(uint8_t marker, const std::string& body) {
    const size_t length = body.size() + 2;
    return std::string{'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8),
                       static_cast<char>(length & 0xFF)} +
           body;
}

std::string Frame(uint8_t marker, int precision, int height, int width, int components) {
    std::string body{static_cast<char>(precision), static_cast<char>(height >> 8),
                     static_cast<char>(height),    static_cast<char>(width >> 8),
                     static_cast<char>(width),     static_cast<char>(components)};
    for (int i = 0; i < components; ++i) body += std::string{static_cast<char>(i + 1), 0x11, 0};
    return Segment(marker, body);
}

std::string Jfif(int units, int x, int y) {
    return Segment(0xE0, std::string("JFIF\0\x01\x02", 7) +
                             std::string{static_cast<char>(units), static_cast<char>(x >> 8),
                                         static_cast<char>(x), static_cast<char>(y >> 8),
                                         static_cast<char>(y), 0, 0});
}

const std::string kSoi = "\xFF\xD8";
const std::string kEoi = "\xFF\xD9";

class JpegScanTest : public ::testing::Test {
  protected:
    test::ScratchDir dir;
    bool Scan(const std::string& bytes, JpegInfo& info, bool progressive = true) {
        std::string path = dir / "x.jpg";
        test::WriteFile(path, bytes);
        platform::CFile f(std::fopen(path.c_str(), "rb"));
        std::string error;
        return ScanJpeg(f.get(), progressive, info, error);
    }
};

TEST_F(JpegScanTest, FrameAndResolution) {
    struct {
        const char* name;
        std::string app;
        double x, y;
    } cases[] = {
        {"dpi", Jfif(1, 300, 300), 300, 300},
        {"dots per cm", Jfif(2, 118, 118), 299.72, 299.72},
        {"aspect only", Jfif(0, 1, 2), -1, -2},
        {"zero density", Jfif(1, 0, 72), 0, 0},
        // Photoshop resolution block: 72.5 dpi is 0x0048 + 0x8000 / 65536.
        {"photoshop",
         Segment(0xED,
                 std::string("Photoshop 3.0\0", 14) + "8BIM" + std::string("\x03\xED", 2) +
                     std::string("\0\0", 2) + std::string("\0\0\0\x10", 4) +
                     std::string("\x00\x48\x80\x00\x00\x01\x00\x01\x00\x48\x80\x00\x00\x01\x00\x01",
                                 16)),
         72.5, 72.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JpegInfo info;
        ASSERT_TRUE(Scan(kSoi + c.app + Frame(0xC0, 8, 120, 200, 3) + kEoi, info));
        EXPECT_EQ(info.width, 200);
        EXPECT_EQ(info.height, 120);
        EXPECT_EQ(info.components, 3);
        EXPECT_NEAR(info.resolutionX, c.x, 1e-9);
        EXPECT_NEAR(info.resolutionY, c.y, 1e-9);
        std::string error;
        EXPECT_TRUE(JpegIsPlaceable(info, error));
    }
}

TEST_F(JpegScanTest, LeadingGarbageAdobeAndFrameTypes) {
    JpegInfo info;
    ASSERT_TRUE(Scan(std::string(300, 'x') + kSoi + Frame(0xC0, 8, 10, 10, 1), info));
    EXPECT_EQ(info.soiOffset, 300);
    EXPECT_FALSE(Scan(std::string(1000, 'x') + kSoi + Frame(0xC0, 8, 10, 10, 1), info));

    const std::string adobe = Segment(0xEE, std::string("Adobe\0\x64\0\0\0\0\x02", 12));
    ASSERT_TRUE(Scan(kSoi + adobe + Frame(0xC0, 8, 10, 10, 4), info));
    EXPECT_TRUE(info.adobe);
    ASSERT_TRUE(Scan(kSoi + Frame(0xC0, 8, 10, 10, 4), info));
    EXPECT_FALSE(info.adobe);

    EXPECT_TRUE(Scan(kSoi + Frame(0xC2, 8, 10, 10, 3), info, true));
    EXPECT_TRUE(info.progressive);
    EXPECT_FALSE(Scan(kSoi + Frame(0xC2, 8, 10, 10, 3), info, false));
    for (uint8_t refused : std::initializer_list<uint8_t>{0xC3, 0xC5, 0xC9, 0xCA, 0xCB, 0xCF})
        EXPECT_FALSE(Scan(kSoi + Frame(refused, 8, 10, 10, 3), info)) << int{refused};

    std::string error;
    ASSERT_TRUE(Scan(kSoi + Frame(0xC1, 12, 10, 10, 3), info));
    EXPECT_FALSE(JpegIsPlaceable(info, error));  // 12-bit
    ASSERT_TRUE(Scan(kSoi + Frame(0xC0, 8, 0, 10, 3), info));
    EXPECT_FALSE(JpegIsPlaceable(info, error));
    ASSERT_TRUE(Scan(kSoi + Frame(0xC0, 8, 10, 10, 2), info));
    EXPECT_FALSE(JpegIsPlaceable(info, error));
}

TEST_F(JpegScanTest, HostileSegmentsEndTheScan) {
    const std::string frame = Frame(0xC0, 8, 10, 10, 3);
    const std::string cases[] = {
        kSoi + std::string("\xFF\xE1\x00\x00", 4) + frame,      // length 0
        kSoi + std::string("\xFF\xE1\x00\x01", 4) + frame,      // length 1
        kSoi + std::string("\xFF\xE0\x00\x00", 4) + frame,      // length 0 on a read segment
        kSoi + std::string("\xFF\xE1\x40\x00", 4) + "short",    // runs past the file
        kSoi + std::string("\xFF\xC0\x00\x05\x08\x00\x0A", 7),  // frame shorter than its fields
        kSoi + Segment(0xC0, std::string("\x08\x00\x0A\x00\x0A\x03", 6)),  // no component specs
        // A Photoshop block whose size runs past the segment.
        kSoi +
            Segment(0xED, std::string("Photoshop 3.0\0", 14) + "8BIM\x03\xED" +
                              std::string("\0\0\x7F\xFF\xFF\xFF", 6)) +
            frame,
        kSoi,                 // no frame
        kSoi + kEoi + frame,  // end of image before the frame
        "no marker here",
    };
    int i = 0;
    for (const std::string& bytes : cases) {
        JpegInfo info;
        EXPECT_FALSE(Scan(bytes, info)) << "case " << i++;
    }
}

// GIF ----------------------------------------------------------------------

std::string GifBytes(uint8_t screenFlags, const std::string& blocks) {
    std::string gif = "GIF89a";
    gif += std::string{4, 0, 3, 0, static_cast<char>(screenFlags), 0, 0};
    gif +=
        std::string(static_cast<size_t>(3 * (2 << (screenFlags & 7))) * (screenFlags >> 7), '\x10');
    return gif + blocks;
}

std::string Gce(bool transparent, uint8_t index) {
    return std::string{
        '\x21', '\xF9', 4, static_cast<char>(transparent ? 1 : 0), 0, 0, static_cast<char>(index),
        0};
}

std::string ImageDescriptor(uint8_t flags, int localEntries, uint8_t codeSize) {
    std::string d{'\x2C', 0, 0, 0, 0, 4, 0, 3, 0, static_cast<char>(flags)};
    d += std::string(static_cast<size_t>(localEntries) * 3, '\x20');
    d += static_cast<char>(codeSize);
    return d + std::string("\x02\x00\x01\x00\x3B", 5);
}

class GifTest : public ::testing::Test {
  protected:
    test::ScratchDir dir;
    bool Read(const std::string& bytes, GifInfo& info) {
        std::string path = dir / "x.gif";
        test::WriteFile(path, bytes);
        platform::CFile f(std::fopen(path.c_str(), "rb"));
        std::string error;
        return ReadGifHeader(f.get(), info, error);
    }
};

TEST_F(GifTest, PaletteTransparencyAndRefusals) {
    GifInfo info;
    // Global table of 256 entries, a local one of 16 wins.
    ASSERT_TRUE(Read(GifBytes(0x87, ImageDescriptor(0x83, 16, 8)), info));
    EXPECT_EQ(info.paletteSize, 16);
    EXPECT_EQ(info.palette.size(), 48u);
    EXPECT_EQ(info.width, 4);
    EXPECT_EQ(info.height, 3);
    EXPECT_FALSE(info.transparent);

    ASSERT_TRUE(Read(GifBytes(0x87, Gce(true, 5) + ImageDescriptor(0, 0, 8)), info));
    EXPECT_TRUE(info.transparent);
    EXPECT_EQ(info.transparentIndex, 5);
    EXPECT_EQ(info.paletteSize, 256);
    // The block nearest the image decides; two transparent blocks stay transparent.
    ASSERT_TRUE(Read(GifBytes(0x87, Gce(true, 5) + Gce(true, 7) + ImageDescriptor(0, 0, 8)), info));
    EXPECT_TRUE(info.transparent);
    EXPECT_EQ(info.transparentIndex, 7);
    ASSERT_TRUE(
        Read(GifBytes(0x87, Gce(true, 5) + Gce(false, 0) + ImageDescriptor(0, 0, 8)), info));
    EXPECT_FALSE(info.transparent);

    EXPECT_FALSE(Read(GifBytes(0x87, ImageDescriptor(0x40, 0, 8)), info));  // interlaced
    EXPECT_FALSE(Read(GifBytes(0x87, ImageDescriptor(0, 0, 4)), info));     // code size 4
    EXPECT_FALSE(Read(GifBytes(0x87, "\x3B"), info));                       // trailer first
    EXPECT_FALSE(Read(GifBytes(0x87, ""), info));                           // end of file
    EXPECT_FALSE(Read("GIF88a" + std::string(20, '\0'), info));
    EXPECT_FALSE(Read(GifBytes(0x87, "").substr(0, 300), info));  // short colour table
    // Image data cut inside a sub-block or before its terminator; the trailer
    // alone may be missing.
    const std::string whole = GifBytes(0x87, ImageDescriptor(0, 0, 8));
    EXPECT_FALSE(Read(whole.substr(0, whole.size() - 3), info));
    EXPECT_FALSE(Read(whole.substr(0, whole.size() - 2), info));
    EXPECT_TRUE(Read(whole.substr(0, whole.size() - 1), info));
    // 65535 x 65535 pixels claimed over two bytes of data.
    std::string huge = whole;
    const size_t descriptor = huge.find('\x2C', 6 + 7 + 768);
    ASSERT_NE(descriptor, std::string::npos);
    huge.replace(descriptor + 5, 4, "\xFF\xFF\xFF\xFF");
    EXPECT_FALSE(Read(huge, info));
}

// Packs codes of the given widths least significant bit first, as GIF does.
std::vector<uint8_t> PackLsbFirst(const std::vector<std::pair<unsigned, int>>& codes) {
    std::vector<uint8_t> out;
    uint32_t bits = 0;
    int count = 0;
    for (auto [code, width] : codes) {
        bits |= code << count;
        count += width;
        while (count >= 8) {
            out.push_back(static_cast<uint8_t>(bits));
            bits >>= 8;
            count -= 8;
        }
    }
    if (count) out.push_back(static_cast<uint8_t>(bits));
    return out;
}

TEST(GifLzw, RepacksCodesMostSignificantBitFirst) {
    // clear, 'A', 'B', end: 9-bit codes 256, 65, 66, 257.
    std::vector<uint8_t> gif = PackLsbFirst({{256, 9}, {65, 9}, {66, 9}, {257, 9}});
    GifLzwRepacker repacker;
    std::vector<uint8_t> out;
    // Fed one byte at a time: codes straddle the GIF sub-block boundaries.
    for (uint8_t b : gif) repacker.Feed(&b, 1, out);
    repacker.Finish(out);
    // 100000000 001000001 001000010 100000001 and four padding zeros.
    EXPECT_EQ(out, (std::vector<uint8_t>{0x80, 0x10, 0x48, 0x50, 0x10}));
}

TEST(GifLzw, WidthGrowsAfterEntry511AndEndIsAdded) {
    // After a clear, 255 codes take next from 257 to 512: the 256th code is 10 bits.
    std::vector<std::pair<unsigned, int>> codes = {{256, 9}};
    for (int i = 0; i < 255; ++i) codes.push_back({static_cast<unsigned>(i), 9});
    codes.push_back({300, 10});
    GifLzwRepacker repacker;
    std::vector<uint8_t> gif = PackLsbFirst(codes), out;
    repacker.Feed(gif.data(), gif.size(), out);
    repacker.Finish(out);  // no end code in the GIF: one is written (10 bits)
    const size_t bits = 9 * 256 + 10 + 10;
    ASSERT_EQ(out.size(), (bits + 7) / 8);
    // The last 20 bits hold 300 then 257, most significant bit first.
    uint32_t tail = (uint32_t{out[out.size() - 3]} << 16) | (out[out.size() - 2] << 8) | out.back();
    tail >>= (8 * out.size() - bits);
    EXPECT_EQ(tail & 0x3FF, 257u);
    EXPECT_EQ((tail >> 10) & 0x3FF, 300u);
    EXPECT_EQ(repacker.corrupt_codes(), 0);
}

// PNG ----------------------------------------------------------------------

class PngTest : public ::testing::Test {
  protected:
    test::ScratchDir dir;
    // A PNG made by GraphicsMagick from a generated picture.
    std::string Make(const std::string& name, const std::vector<std::string>& options,
                     const std::string& source = "gradient:red-blue") {
        std::string path = dir / name;
        std::vector<std::string> argv = {"gm", "convert", "-size", "40x30", source};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back(path);
        test::CommandResult r = test::RunCommand(argv);
        EXPECT_EQ(r.status, 0) << r.err;
        return path;
    }
};

TEST_F(PngTest, PassThroughOnlyForPlainEightBitOrLess) {
    struct {
        const char* name;
        std::vector<std::string> options;
        bool pass;
        int colorSpace, bits;
    } cases[] = {
        {"rgb8.png", {"-depth", "8", "PNG24:"}, true, kSpaceRgb, 8},
        {"rgb16.png", {"-depth", "16"}, false, kSpaceRgb, 8},
        {"rgba.png", {"-matte", "-depth", "8", "PNG32:"}, false, kSpaceRgb, 8},
        {"grey8.png", {"-colorspace", "gray", "-depth", "8"}, true, kSpaceGray, 8},
        {"pal.png", {"-colors", "16", "PNG8:"}, true, kSpaceIndexed, 8},
        {"interlaced.png", {"-interlace", "line", "-depth", "8", "PNG24:"}, false, kSpaceRgb, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> options = c.options;
        std::string prefix;
        if (!options.empty() && options.back().back() == ':') {
            prefix = options.back();
            options.pop_back();
        }
        std::string path = dir / c.name;
        std::vector<std::string> argv = {"gm", "convert", "-size", "40x30", "gradient:red-blue"};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back(prefix + path);
        ASSERT_EQ(test::RunCommand(argv).status, 0);

        PngInfo info;
        std::string error;
        ASSERT_TRUE(ReadPngInfo(path, info, error)) << error;
        EXPECT_EQ(info.width, 40u);
        EXPECT_EQ(info.height, 30u);
        EXPECT_EQ(info.colorSpace, c.colorSpace);
        std::vector<PngIdatChunk> idat;
        EXPECT_EQ(FindPngPassThroughData(path, idat, error), c.pass);
        EXPECT_EQ(idat.empty(), !c.pass);
        std::vector<uint8_t> pixels;
        size_t rowBytes = 0;
        ASSERT_TRUE(DecodePng(path, pixels, rowBytes, error)) << error;
        EXPECT_EQ(rowBytes, 40u * info.components * info.bitsPerComponent / 8);
        EXPECT_EQ(pixels.size(), rowBytes * 30);
    }
}

std::string Chunk(const std::string& type, const std::string& data) {
    auto be32 = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 8), static_cast<char>(v)};
    };
    std::string typed = type + data;
    uLong crc =
        crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
    return be32(static_cast<uint32_t>(data.size())) + typed + be32(static_cast<uint32_t>(crc));
}

// A PNG of `rows` (filter bytes included) with extra chunks before the image data.
std::string PngBytes(uint32_t width, uint32_t height, int depth, int type, const std::string& rows,
                     const std::string& extra) {
    std::string ihdr{0,
                     0,
                     static_cast<char>(width >> 8),
                     static_cast<char>(width),
                     0,
                     0,
                     static_cast<char>(height >> 8),
                     static_cast<char>(height),
                     static_cast<char>(depth),
                     static_cast<char>(type),
                     0,
                     0,
                     0};
    std::string packed(compressBound(rows.size()), '\0');
    uLongf size = packed.size();
    compress(reinterpret_cast<Bytef*>(packed.data()), &size,
             reinterpret_cast<const Bytef*>(rows.data()), rows.size());
    packed.resize(size);
    return "\x89PNG\r\n\x1a\n" + Chunk("IHDR", ihdr) + extra + Chunk("IDAT", packed) +
           Chunk("IEND", "");
}

TEST_F(PngTest, TransparencyAndResolution) {
    PngInfo info;
    std::string error;
    struct {
        const char* name;
        int depth, type;
        std::string rows, extra;
        std::vector<uint8_t> key;  // empty: no colour key
    } cases[] = {
        // A 16-bit image is cut to its high bytes, and so is its key.
        {"grey16", 16, 0, std::string("\0\x12\x34", 3), Chunk("tRNS", "\x12\x34"), {0x12}},
        {"grey8", 8, 0, std::string("\0\x07", 2), Chunk("tRNS", std::string("\0\x07", 2)), {7}},
        {"rgb8",
         8,
         2,
         std::string("\0\1\2\3", 4),
         Chunk("tRNS", std::string("\0\1\0\2\0\3", 6)),
         {1, 2, 3}},
        {"rgb16",
         16,
         2,
         std::string("\0\1\1\2\2\3\3", 7),
         Chunk("tRNS", std::string("\xAA\x01\xBB\x02\xCC\x03", 6)),
         {0xAA, 0xBB, 0xCC}},
        // The first palette entry under half opacity.
        {"palette",
         8,
         3,
         std::string("\0\3", 2),
         Chunk("PLTE", std::string(12, '\x40')) + Chunk("tRNS", std::string("\xFF\xFF\x80\x00", 4)),
         {3}},
        {"palette opaque",
         8,
         3,
         std::string("\0\1", 2),
         Chunk("PLTE", std::string(12, '\x40')) + Chunk("tRNS", std::string("\xFF\x80", 2)),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir / (std::string(c.name) + ".png");
        test::WriteFile(path, PngBytes(1, 1, c.depth, c.type, c.rows, c.extra));
        ASSERT_TRUE(ReadPngInfo(path, info, error)) << error;
        ASSERT_EQ(info.hasColorKey, !c.key.empty());
        for (size_t i = 0; i < c.key.size(); ++i) EXPECT_EQ(info.colorKey[i], c.key[i]);
    }
    // No sBIT shift: a 5-significant-bit grey sample 0x80 stays 0x80.
    std::string sbit = dir / "sbit.png";
    test::WriteFile(
        sbit, PngBytes(1, 1, 8, 0, std::string("\0\x80", 2),
                       Chunk("sBIT", "\x05") + Chunk("gAMA", std::string("\0\1\x86\xA0", 4))));
    std::vector<uint8_t> pixels;
    size_t rowBytes = 0;
    ASSERT_TRUE(DecodePng(sbit, pixels, rowBytes, error)) << error;
    EXPECT_EQ(pixels, std::vector<uint8_t>{0x80});

    std::string dense = Make("phys.png", {"-units", "PixelsPerCentimeter", "-density", "118.11"});
    ASSERT_TRUE(ReadPngInfo(dense, info, error)) << error;
    EXPECT_NEAR(info.resolutionX, 11811 * 0.0254, 1e-6);
    EXPECT_NEAR(info.resolutionY, 11811 * 0.0254, 1e-6);

    test::WriteFile(dir / "not.png", "\x89PNG\r\n\x1a\x0b garbage");
    EXPECT_FALSE(ReadPngInfo(dir / "not.png", info, error));
    EXPECT_FALSE(ReadPngInfo(dir / "missing.png", info, error));
}

TEST_F(PngTest, TruncatedImageDataIsAnError) {
    std::string path = Make("cut.png", {"-depth", "8"});
    std::string bytes = test::ReadFile(path);
    ASSERT_GT(bytes.size(), 100u);
    test::WriteFile(path, bytes.substr(0, bytes.size() - 40));
    std::vector<PngIdatChunk> idat;
    std::string error;
    EXPECT_FALSE(FindPngPassThroughData(path, idat, error));
    EXPECT_FALSE(error.empty());
    std::vector<uint8_t> pixels;
    size_t rowBytes;
    EXPECT_FALSE(DecodePng(path, pixels, rowBytes, error));
}

}  // namespace
}  // namespace tess::image_readers
