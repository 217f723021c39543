// Damaged and hostile files: a clear failure, never a crash, a sanitizer report or a
// file left behind in the private temporary folder.
#include <gtest/gtest.h>

#include <signal.h>

#include <array>
#include <functional>

#include "image_fixtures.h"
#include "imaging/image_library.h"
#include "support/run_command.h"

namespace {

using tess::imaging::Image;
using tess::imaging::ImageFormat;
using namespace tess::test;

std::string Le16(unsigned v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
std::string Le32(uint32_t v) {
    return Le16(v & 0xFFFF) + Le16(v >> 16);
}

// A little-endian TIFF with one directory of (tag, type, count, value) entries.
std::string Tiff(const std::vector<std::array<uint32_t, 4>>& entries, uint32_t next = 0) {
    std::string t =
        "II*" + std::string(1, '\0') + Le32(8) + Le16(static_cast<unsigned>(entries.size()));
    for (const auto& e : entries) {
        t += Le16(e[0]) + Le16(e[1]) + Le32(e[2]);
        t += e[1] == 3 ? Le16(e[3]) + Le16(0) : Le32(e[3]);
    }
    return t + Le32(next);
}

std::string HugeTiff() {
    return Tiff({{256, 4, 1, 1000000},
                 {257, 4, 1, 1000000},
                 {258, 3, 1, 8},
                 {262, 3, 1, 1},
                 {273, 4, 1, 4096},
                 {277, 3, 1, 1},
                 {278, 4, 1, 1000000},
                 {279, 4, 1, 1000}});
}

std::string LoopingTiff() {
    // The directory's next-directory offset points back at itself.
    return Tiff({{256, 4, 1, 8},
                 {257, 4, 1, 8},
                 {258, 3, 1, 1},
                 {262, 3, 1, 0},
                 {273, 4, 1, 8},
                 {278, 4, 1, 8},
                 {279, 4, 1, 8}},
                8);
}

std::string HugeBmp() {
    std::string h = Le32(40) + Le32(2000000000) + Le32(2000000000) + Le16(1) + Le16(24) + Le32(0) +
                    Le32(0) + Le32(0) + Le32(0) + Le32(0) + Le32(0);
    return "BM" + Le32(54 + 16) + Le32(0) + Le32(54) + h + std::string(16, 'x');
}

// A run-length bitmap (8- or 4-bit) claiming 2000000000 x 2000000000 pixels, whose
// data ends the bitmap at once: the size is refused before anything is expanded.
std::string HugeRleBmp(int bits) {
    const std::string palette = Le32(0) + Le32(0xFFFFFF);
    std::string h = Le32(40) + Le32(2000000000) + Le32(2000000000) + Le16(1) +
                    Le16(static_cast<unsigned>(bits)) + Le32(bits == 8 ? 1 : 2) + Le32(2) +
                    Le32(0) + Le32(0) + Le32(2) + Le32(0);
    const uint32_t offset = 14 + 40 + 8;
    return "BM" + Le32(offset + 2) + Le32(0) + Le32(offset) + h + palette + std::string("\0\1", 2);
}

std::string Be16(unsigned v) {
    return {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
}
std::string Be32(uint32_t v) {
    return Be16(v >> 16) + Be16(v & 0xFFFF);
}

// Headers that claim far more pixels than any page has, each followed by a little data.
std::string HugePnm() {
    return "P6\n200000 200000\n255\n" + std::string(64, '\x7F');
}
std::string HugeTga() {
    // Uncompressed true colour, 65535 x 65535, top-left origin.
    std::string h = std::string(2, '\0') + '\x02' + std::string(9, '\0') + Le16(0xFFFF) +
                    Le16(0xFFFF) + '\x18' + '\x20';
    return h + std::string(64, '\x7F');
}
std::string HugeGif() {
    std::string g = "GIF89a" + Le16(0xFFFF) + Le16(0xFFFF) + std::string("\x80\0\0", 3);
    g += std::string("\0\0\0\xFF\xFF\xFF", 6);  // two-entry colour table
    g += "\x2C" + Le16(0) + Le16(0) + Le16(0xFFFF) + Le16(0xFFFF) + '\0';
    g += std::string("\x02\x02\x4C\x01\0;", 6);  // a few LZW codes, then the end
    return g;
}
std::string HugePcx() {
    std::string h = std::string("\x0A\x05\x01\x08", 4) + Le16(0) + Le16(0) + Le16(0xFFFE) +
                    Le16(0xFFFE) + Le16(72) + Le16(72) + std::string(48, '\0') + '\0' + '\x03' +
                    Le16(0xFFFF) + Le16(1);
    h.resize(128, '\0');
    return h + std::string(64, '\xC1');
}
std::string HugeSun() {
    return Be32(0x59A66A95) + Be32(0x7FFFFFFF) + Be32(0x7FFFFFFF) + Be32(24) + Be32(0) + Be32(1) +
           Be32(0) + Be32(0) + std::string(64, '\x7F');
}
std::string HugeWbmp() {
    // Type 0, then width and height as multi-byte integers of 2^28 - 1.
    const std::string big("\x81\xFF\xFF\x7F", 4);
    return std::string("\0\0", 2) + big + big + std::string(64, '\x55');
}
std::string HugeIco() {
    std::string bitmap = Le32(40) + Le32(100000) + Le32(400000) + Le16(1) + Le16(24) +
                         std::string(24, '\0') + std::string(64, '\x7F');
    return Le16(0) + Le16(1) + Le16(1) + std::string("\0\0\0\0", 4) + Le16(1) + Le16(24) +
           Le32(static_cast<uint32_t>(bitmap.size())) + Le32(22) + bitmap;
}
std::string HugeWmf() {
    // A placeable header whose frame spans 32767 x 32767 units at one unit per inch.
    std::string p = Le32(0x9AC6CDD7) + Le16(0) + Le16(0) + Le16(0) + Le16(0x7FFF) + Le16(0x7FFF) +
                    Le16(1) + Le32(0);
    unsigned checksum = 0;
    for (size_t i = 0; i < p.size(); i += 2) {
        checksum ^= static_cast<uint8_t>(p[i]) | static_cast<uint8_t>(p[i + 1]) << 8;
    }
    p += Le16(checksum);
    std::string records = Le32(3) + Le16(0);  // end of file
    std::string header = Le16(1) + Le16(9) + Le16(0x0300) +
                         Le32(static_cast<uint32_t>((18 + records.size()) / 2)) + Le16(0) +
                         Le32(3) + Le16(0);
    return p + header + records;
}
// A valid JPEG whose frame header is changed to claim 65500 x 65500 pixels.
std::string HugeJpeg(const ScratchDir& d) {
    std::string j = ReadFile(d / "v.jpg");
    size_t sof = j.find("\xFF\xC0");
    if (sof == std::string::npos) return {};
    j.replace(sof + 5, 4, Be16(65500) + Be16(65500));
    return j;
}

std::string Garbage(const std::string& signature) {
    std::string g = signature;
    uint32_t state = 12345;
    while (g.size() < 4096) {
        state = state * 1103515245 + 12345;
        g += static_cast<char>(state >> 16);
    }
    return g;
}

struct HostileCase {
    const char* name;
    ImageFormat format;
    // Bytes of the file, given a scratch folder with valid fixtures to cut from.
    std::function<std::string(const ScratchDir&)> bytes;
};

std::string Half(const ScratchDir& dir, const std::string& file) {
    std::string whole = ReadFile(dir / file);
    return whole.substr(0, whole.size() / 2);
}

class Hostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(Hostile, FailsCleanly) {
    ScratchDir dir;
    ASSERT_TRUE(Tool(
        {"gm", "convert", "-size", "300x200", "plasma:fractal", "-depth", "8", dir / "src.ppm"}));
    ASSERT_TRUE(Tool({"gm", "convert", dir / "src.ppm", "-compress", "LZW", dir / "v.tif"}));
    ASSERT_TRUE(Tool({"gm", "convert", dir / "src.ppm", "BMP3:" + (dir / "v.bmp")}));
    ASSERT_TRUE(Tool({"gm", "convert", dir / "src.ppm", dir / "v.png"}));
    ASSERT_TRUE(Tool({"opj_compress", "-i", dir / "src.ppm", "-o", dir / "v.jp2"}));
    ASSERT_TRUE(Tool({"gm", "convert", dir / "src.ppm", dir / "v.gif"}));
    ASSERT_TRUE(Tool({"gm", "convert", dir / "src.ppm", dir / "v.jpg"}));
    ASSERT_TRUE(Tool({"gm", "convert", dir / "src.ppm", dir / "v.mng"}));
    ASSERT_TRUE(Tool({"gm", "convert", dir / "src.ppm", "SUN:" + (dir / "v.ras")}));
    const HostileCase& c = GetParam();
    const std::string path = dir / "hostile.bin";
    WriteFile(path, c.bytes(dir));

    tess::imaging::ImageHeader header;
    Image image;
    bool header_ok = tess::imaging::ReadImageHeader(path, c.format, &header);
    EXPECT_FALSE(image.Load(path, c.format)) << "header " << header_ok;
    EXPECT_FALSE(image.valid());
    EXPECT_TRUE(PrivateTempFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, Hostile,
    ::testing::Values(
        HostileCase{"tiff_truncated", ImageFormat::kTiff,
                    [](const ScratchDir& d) { return Half(d, "v.tif"); }},
        HostileCase{"tiff_huge", ImageFormat::kTiff, [](const ScratchDir&) { return HugeTiff(); }},
        HostileCase{"tiff_garbage", ImageFormat::kTiff,
                    [](const ScratchDir&) { return Garbage(std::string("II*\0", 4)); }},
        HostileCase{"bmp_truncated", ImageFormat::kBmp,
                    [](const ScratchDir& d) { return Half(d, "v.bmp"); }},
        HostileCase{"bmp_huge", ImageFormat::kBmp, [](const ScratchDir&) { return HugeBmp(); }},
        HostileCase{"bmp_garbage", ImageFormat::kBmp,
                    [](const ScratchDir&) { return Garbage("BM"); }},
        HostileCase{"bmp_rle8_huge", ImageFormat::kBmp,
                    [](const ScratchDir&) { return HugeRleBmp(8); }},
        HostileCase{"bmp_rle4_huge", ImageFormat::kBmp,
                    [](const ScratchDir&) { return HugeRleBmp(4); }},
        HostileCase{"dib_huge", ImageFormat::kBmp,
                    [](const ScratchDir&) { return HugeBmp().substr(14); }},
        HostileCase{"png_truncated", ImageFormat::kPng,
                    [](const ScratchDir& d) { return Half(d, "v.png"); }},
        HostileCase{"png_garbage", ImageFormat::kPng,
                    [](const ScratchDir&) { return Garbage("\x89PNG\r\n\x1a\n"); }},
        HostileCase{"gif_truncated", ImageFormat::kGif,
                    [](const ScratchDir& d) { return Half(d, "v.gif"); }},
        HostileCase{"jp2_truncated", ImageFormat::kJp2,
                    [](const ScratchDir& d) { return Half(d, "v.jp2"); }},
        HostileCase{"jpc_garbage", ImageFormat::kJpc,
                    [](const ScratchDir&) { return Garbage("\xFF\x4F\xFF\x51"); }},
        HostileCase{"pgx_huge", ImageFormat::kPgx,
                    [](const ScratchDir&) { return std::string("PG ML + 8 100000 100000\n1234"); }},
        HostileCase{"pgx_truncated", ImageFormat::kPgx,
                    [](const ScratchDir&) { return std::string("PG ML + 16 40 40\n") + "12345"; }},
        HostileCase{"pcx_garbage", ImageFormat::kPcx,
                    [](const ScratchDir&) { return Garbage("\x0A\x05\x01\x08"); }},
        HostileCase{"raw_garbage", ImageFormat::kRaw,
                    [](const ScratchDir&) { return Garbage("X"); }},
        HostileCase{"wmf_emf", ImageFormat::kWmf,
                    [](const ScratchDir&) {
                        std::string emf =
                            Le32(1) + Le32(108) + std::string(32, '\0') + " EMF" + Le32(0x10000);
                        return emf + std::string(100, '\0');
                    }},
        HostileCase{"empty", ImageFormat::kPng, [](const ScratchDir&) { return std::string(); }},
        HostileCase{"ska_unsupported", ImageFormat::kSka,
                    [](const ScratchDir&) { return Garbage("SKA"); }},
        HostileCase{"pnm_huge", ImageFormat::kPnm, [](const ScratchDir&) { return HugePnm(); }},
        HostileCase{"pnm_truncated", ImageFormat::kPnm,
                    [](const ScratchDir&) { return std::string("P5\n40 40\n255\n0123456789"); }},
        HostileCase{"tga_huge", ImageFormat::kTga, [](const ScratchDir&) { return HugeTga(); }},
        HostileCase{"gif_huge", ImageFormat::kGif, [](const ScratchDir&) { return HugeGif(); }},
        HostileCase{"pcx_huge", ImageFormat::kPcx, [](const ScratchDir&) { return HugePcx(); }},
        HostileCase{"ras_huge", ImageFormat::kRas, [](const ScratchDir&) { return HugeSun(); }},
        HostileCase{"ras_truncated", ImageFormat::kRas,
                    [](const ScratchDir& d) { return Half(d, "v.ras"); }},
        HostileCase{"wbmp_huge", ImageFormat::kWbmp, [](const ScratchDir&) { return HugeWbmp(); }},
        HostileCase{"ico_huge", ImageFormat::kIco, [](const ScratchDir&) { return HugeIco(); }},
        HostileCase{"wmf_huge", ImageFormat::kWmf, [](const ScratchDir&) { return HugeWmf(); }},
        HostileCase{"jpeg_truncated", ImageFormat::kJpeg,
                    [](const ScratchDir& d) { return Half(d, "v.jpg"); }},
        HostileCase{"jpeg_huge", ImageFormat::kJpeg,
                    [](const ScratchDir& d) { return HugeJpeg(d); }},
        HostileCase{"mng_truncated", ImageFormat::kMng,
                    [](const ScratchDir& d) { return Half(d, "v.mng"); }},
        HostileCase{"mng_garbage", ImageFormat::kMng,
                    [](const ScratchDir&) { return Garbage("\x8AMNG\r\n\x1A\n"); }}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST(Library, LeavesTheProgramsSignalHandlingAlone) {
    ScratchDir dir;
    ASSERT_TRUE(Tool({"gm", "convert", "-size", "8x8", "xc:red", dir / "a.png"}));
    Image image;
    ASSERT_TRUE(image.Load(dir / "a.png", ImageFormat::kPng));
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        struct sigaction current {};
        ASSERT_EQ(sigaction(signal, nullptr, &current), 0);
        EXPECT_EQ(current.sa_handler, SIG_DFL) << "signal " << signal;
    }
}

TEST(Hostile, WarningWithAWholeImageIsSuccess) {
    // libjpeg warns about stray bytes before a marker, and the picture is whole.
    ScratchDir dir;
    ASSERT_TRUE(Tool(
        {"gm", "convert", "-size", "300x200", "plasma:fractal", "-depth", "8", dir / "v.jpg"}));
    const std::string whole = ReadFile(dir / "v.jpg");
    const size_t sos = whole.find("\xFF\xDA");
    ASSERT_NE(sos, std::string::npos);
    WriteFile(dir / "stray.jpg", whole.substr(0, sos) + "\x01\x02\x03" + whole.substr(sos));
    tess::imaging::ImageHeader h;
    ASSERT_TRUE(tess::imaging::ReadImageHeader(dir / "stray.jpg", ImageFormat::kJpeg, &h));
    Image image;
    ASSERT_TRUE(image.Load(dir / "stray.jpg", ImageFormat::kJpeg))
        << tess::imaging::LastImageFailure();
    EXPECT_EQ(image.width(), 300);
    EXPECT_EQ(image.height(), 200);
    Image reference;
    ASSERT_TRUE(reference.Load(dir / "v.jpg", ImageFormat::kJpeg));
    for (int y : {5, 199}) EXPECT_EQ(image.PixelColor(10, y), reference.PixelColor(10, y));
}

// A JPEG cut short is refused with its reason, whichever decoder reads it: libjpeg
// for grey and colour pictures, GraphicsMagick for CMYK ones; libjpeg's warnings
// alone tell it, and the rest of the page would be made up in grey.
TEST(Hostile, JpegCutShortIsRefusedWithItsReason) {
    ScratchDir dir;
    ASSERT_TRUE(Tool(
        {"gm", "convert", "-size", "300x200", "plasma:fractal", "-depth", "8", dir / "src.ppm"}));
    ASSERT_TRUE(Tool({"gm", "convert", dir / "src.ppm", dir / "colour.jpg"}));
    ASSERT_TRUE(Tool({"gm", "convert", dir / "src.ppm", "-interlace", "Line", dir / "prog.jpg"}));
    ASSERT_TRUE(Tool({"gm", "convert", dir / "src.ppm", "-colorspace", "CMYK", dir / "cmyk.jpg"}));
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"colour.jpg", "JPEG: the file ends early (libjpeg: Premature end of JPEG file)"},
        {"prog.jpg", "JPEG: the file ends early (libjpeg: Premature end of JPEG file)"},
        {"cmyk.jpg", "JPEG: the file ends early (GraphicsMagick: Premature end of JPEG file)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string whole = ReadFile(dir / c.file);
        const std::string cut = dir / (std::string("cut-") + c.file);
        WriteFile(cut, whole.substr(0, whole.size() * 3 / 4));
        Image image;
        ASSERT_TRUE(image.Load(dir / c.file, ImageFormat::kJpeg));
        EXPECT_FALSE(image.Load(cut, ImageFormat::kJpeg));
        EXPECT_FALSE(image.valid());
        EXPECT_EQ(tess::imaging::LastImageFailure(), c.reason);
        EXPECT_TRUE(PrivateTempFiles().empty());
    }
}

TEST(Hostile, DirectoryLoopCountsEachPageOnce) {
    ScratchDir dir;
    WriteFile(dir / "loop.tif", LoopingTiff());
    EXPECT_EQ(tess::imaging::TiffPageCount(dir / "loop.tif"), 1);
    tess::imaging::ImageHeader h;
    ASSERT_TRUE(tess::imaging::ReadImageHeader(dir / "loop.tif", ImageFormat::kTiff, &h));
    EXPECT_EQ(h.frames, 1);
    Image image;
    EXPECT_FALSE(image.Load(dir / "loop.tif", ImageFormat::kTiff, 1));
}

TEST(Hostile, MissingFileAndBadFrameFail) {
    Image image;
    EXPECT_FALSE(image.Load("/nonexistent/a.png", ImageFormat::kPng));
    EXPECT_FALSE(image.Load("/nonexistent/a.tif", ImageFormat::kTiff));
    tess::imaging::ImageHeader h;
    EXPECT_FALSE(tess::imaging::ReadImageHeader("/nonexistent/a.bmp", ImageFormat::kBmp, &h));
    EXPECT_EQ(h.width, 0);
    ScratchDir dir;
    ASSERT_TRUE(Tool({"gm", "convert", "-size", "8x8", "xc:red", dir / "a.png"}));
    EXPECT_FALSE(image.Load(dir / "a.png", ImageFormat::kPng, 1));
    EXPECT_FALSE(image.Load(dir / "a.png", ImageFormat::kPng, -1));
    // The format is given, not re-detected: a PNG is no BMP.
    EXPECT_FALSE(image.Load(dir / "a.png", ImageFormat::kBmp));
    EXPECT_TRUE(image.Load(dir / "a.png", ImageFormat::kPng));
}

}  // namespace

// A tiled RGB page of 16-bit floating-point samples, which no decoder here reads:
// refused or decoded, its rows are never read as samples wider than they are.
TEST(Hostile, HalfFloatTiledRgbIsReadNoFurtherThanItsRows) {
    ScratchDir dir;
    const uint32_t side = 16, bytes = side * side * 6;
    const uint32_t entries = 11, data = 8 + 2 + entries * 12 + 4;
    std::string file = Tiff({{256, 4, 1, side},
                             {257, 4, 1, side},
                             {258, 3, 1, 16},
                             {259, 3, 1, 1},
                             {262, 3, 1, 2},
                             {277, 3, 1, 3},
                             {322, 4, 1, side},
                             {323, 4, 1, side},
                             {324, 4, 1, data},
                             {325, 4, 1, bytes},
                             {339, 3, 1, 3}});
    ASSERT_EQ(file.size(), data);
    file += std::string(bytes, '\x3C');  // 1.0 as a half float, low byte 0
    const std::string path = dir / "half.tif";
    WriteFile(path, file);
    Image image;
    if (image.Load(path, ImageFormat::kTiff)) {
        EXPECT_EQ(image.width(), 16);
    }
    EXPECT_TRUE(PrivateTempFiles().empty());
}
