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
    std::string t = "II*" + std::string(1, '\0') + Le32(8) + Le16(entries.size());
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
                    [](const ScratchDir&) { return Garbage("SKA"); }}),
    [](const auto& info) { return std::string(info.param.name); });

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
