// Loading, binding and calling the two outside converter libraries, and what the
// callers get when they are missing.
#include <gtest/gtest.h>

#include <filesystem>

#include "../imaging/image_fixtures.h"
#include "api/plugin_binding.h"
#include "imaging/image_library.h"
#include "platform/files.h"
#include "platform/temp_dir.h"
#include "plugin_fixture.h"
#include "support/run_command.h"

namespace {

using namespace tess::test;
using tess::imaging::Image;
using tess::imaging::ImageFormat;

using Plugins = PluginTest;

TEST_F(Plugins, LoadedOnceUntilFreed) {
    EXPECT_EQ(ConvLoadPlugin(), 1);
    EXPECT_EQ(ConvLoadPlugin(), 0);  // already loaded
    ConvFreePlugin();
    ConvFreePlugin();  // freeing twice is harmless
    EXPECT_EQ(ConvPluginConvertToTiff("a", "b"), -1);
    EXPECT_EQ(ConvLoadPlugin(), 1);
}

TEST_F(Plugins, AnimatedGifBecomesOneTiffPagePerFrame) {
    ASSERT_TRUE(Tool({"gm", "convert", "-delay", "10", "-size", "30x20", "xc:red", "xc:lime",
                      "xc:blue", dir_ / "anim.gif"}));
    ASSERT_EQ(ConvLoadPlugin(), 1);
    tess::platform::TempFile out("1acp", ".tif");
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(ConvPluginConvertToTiff(dir_ / "anim.gif", out.path()), 0);
    ASSERT_EQ(tess::imaging::TiffPageCount(out.path()), 3);
    const std::string colours[] = {std::string("\xFF\0\0", 3), std::string("\0\xFF\0", 3),
                                   std::string("\0\0\xFF", 3)};
    for (int page = 0; page < 3; ++page) {
        Image image;
        ASSERT_TRUE(image.Load(out.path(), ImageFormat::kTiff, page));
        EXPECT_EQ(image.width(), 30);
        std::string rgb = ImageRgb(image);
        EXPECT_EQ(rgb.substr(0, 3), colours[page]) << "page " << page;
        EXPECT_EQ(rgb, GmRgb(out.path(), page));
    }
}

TEST_F(Plugins, TransparentGifsConvert) {
    // Black line art on a transparent background, and a grey picture of few levels.
    ASSERT_TRUE(
        Tool({"gm", "convert", "-size", "40x30", "xc:white", "-fill", "black", "-draw",
              "rectangle 5,5 20,15", "-monochrome", "-transparent", "white", dir_ / "ink.gif"}));
    ASSERT_TRUE(Tool({"gm", "convert", "-size", "40x30", "gradient:", "-colorspace", "gray",
                      "-colors", "8", dir_ / "grey.gif"}));
    ASSERT_EQ(ConvLoadPlugin(), 1);
    struct Case {
        const char* file;
        const char* scheme;
        int bpp;
        bool grey;
    };
    for (const Case& c :
         {Case{"ink.gif", "CCITT Group 4", 1, false}, Case{"grey.gif", "LZW", 8, true}}) {
        tess::platform::TempFile out("1acp", ".tif");
        ASSERT_EQ(ConvPluginConvertToTiff(dir_ / c.file, out.path()), 0) << c.file;
        const CommandResult info = RunCommand({"tiffinfo", out.path()});
        EXPECT_NE(info.out.find(c.scheme), std::string::npos) << info.out;
        Image page;
        ASSERT_TRUE(page.Load(out.path(), ImageFormat::kTiff)) << c.file;
        EXPECT_EQ(page.bits_per_pixel(), c.bpp) << c.file;
        EXPECT_EQ(page.IsGreyRamp(), c.grey) << c.file;
        if (c.bpp == 1) {
            EXPECT_EQ(page.PixelColor(10, 10), (tess::imaging::Rgb{0, 0, 0}));
            EXPECT_EQ(page.PixelColor(30, 25), (tess::imaging::Rgb{255, 255, 255}));
        } else {
            EXPECT_EQ(ImageRgb(page), GmRgb(dir_ / c.file));
        }
    }
}

TEST_F(Plugins, IconSizesBecomePagesOfTheirOwnSize) {
    // ImageMagick writes icons; GraphicsMagick only reads them.
    ASSERT_TRUE(Tool({"convert-im6.q16", "-size", "16x16", "xc:red", "-size", "32x32", "xc:blue",
                      dir_ / "two.ico"}));
    tess::imaging::ImageHeader header;
    ASSERT_TRUE(tess::imaging::ReadImageHeader(dir_ / "two.ico", ImageFormat::kIco, &header));
    ASSERT_EQ(header.frames, 2);
    ASSERT_EQ(ConvLoadPlugin(), 1);
    tess::platform::TempFile out("1acp", ".tif");
    ASSERT_EQ(ConvPluginConvertToTiff(dir_ / "two.ico", out.path()), 0);
    ASSERT_EQ(tess::imaging::TiffPageCount(out.path()), 2);
    const struct {
        int size;
        tess::imaging::Rgb colour;
    } pages[] = {{16, {255, 0, 0}}, {32, {0, 0, 255}}};
    for (int i = 0; i < 2; ++i) {
        Image page;
        ASSERT_TRUE(page.Load(out.path(), ImageFormat::kTiff, i));
        EXPECT_EQ(page.width(), pages[i].size) << "page " << i;
        EXPECT_EQ(page.height(), pages[i].size) << "page " << i;
        EXPECT_EQ(page.PixelColor(page.width() - 1, page.height() - 1), pages[i].colour);
    }
}

TEST_F(Plugins, FailuresAreNegative) {
    ASSERT_EQ(ConvLoadPlugin(), 1);
    tess::platform::TempFile out("1acp", ".tif");
    WriteFile(dir_ / "noise.xyz", "this is no picture at all");
    EXPECT_LT(ConvPluginConvertToTiff(dir_ / "noise.xyz", out.path()), 0);
    EXPECT_LT(ConvPluginConvertToTiff(dir_ / "missing.gif", out.path()), 0);
    WriteFile(dir_ / "a.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>");
    EXPECT_LT(ConvPluginConvertToTiff(dir_ / "a.svg", out.path()), 0) << "not a raster format";
}

// Splits a one-frame GIF into its head (header, screen, colour table, extensions)
// and its frame (image descriptor and data), without the trailer.
void SplitGif(const std::string& gif, std::string* head, std::string* frame) {
    size_t at = 13;
    if (static_cast<uint8_t>(gif[10]) & 0x80) at += 3u << ((gif[10] & 7) + 1);
    while (at < gif.size() && gif[at] == 0x21) {
        at += 2;
        while (at < gif.size() && gif[at] != 0) at += static_cast<uint8_t>(gif[at]) + 1;
        ++at;
    }
    ASSERT_LT(at, gif.size());
    ASSERT_EQ(gif[at], 0x2C);
    ASSERT_EQ(gif.back(), ';');
    *head = gif.substr(0, at);
    *frame = gif.substr(at, gif.size() - 1 - at);
}

TEST_F(Plugins, FramesThatAddUpToTooMuchAreRefused) {
    // 40 frames of 3000 x 3000 pixels: each alone is acceptable, all together not.
    ASSERT_TRUE(Tool({"gm", "convert", "-size", "3000x3000", "xc:white", dir_ / "one.gif"}));
    std::string head, frame;
    SplitGif(ReadFile(dir_ / "one.gif"), &head, &frame);
    ASSERT_FALSE(HasFatalFailure());
    std::string many = head;
    for (int i = 0; i < 40; ++i) many += frame;
    WriteFile(dir_ / "many.gif", many + ";");
    tess::imaging::ImageHeader header;
    ASSERT_TRUE(tess::imaging::ReadImageHeader(dir_ / "many.gif", ImageFormat::kGif, &header));
    ASSERT_EQ(header.frames, 40);
    ASSERT_EQ(ConvLoadPlugin(), 1);
    tess::platform::TempFile out("1acp", ".tif");
    EXPECT_LT(ConvPluginConvertToTiff(dir_ / "many.gif", out.path()), 0);
}

TEST_F(Plugins, LaterFramesLargerThanTheFirstAreCountedToo) {
    // A 10 x 10 canvas and first frame, then 70 frames of 2000 x 2000 pixels: a file
    // of a few hundred kilobytes that would take gigabytes to decode.
    ASSERT_TRUE(Tool({"gm", "convert", "-size", "10x10", "xc:white", dir_ / "small.gif"}));
    ASSERT_TRUE(Tool({"gm", "convert", "-size", "2000x2000", "xc:white", dir_ / "big.gif"}));
    std::string head, first, ignored, big;
    SplitGif(ReadFile(dir_ / "small.gif"), &head, &first);
    SplitGif(ReadFile(dir_ / "big.gif"), &ignored, &big);
    ASSERT_FALSE(HasFatalFailure());
    std::string gif = head + first;
    for (int i = 0; i < 70; ++i) gif += big;
    WriteFile(dir_ / "mixed.gif", gif + ";");
    tess::imaging::ImageHeader header;
    ASSERT_TRUE(tess::imaging::ReadImageHeader(dir_ / "mixed.gif", ImageFormat::kGif, &header));
    ASSERT_EQ(header.frames, 71);
    ASSERT_EQ(header.width, 10);

    ASSERT_EQ(ConvLoadPlugin(), 1);
    tess::platform::TempFile out("1acp", ".tif");
    EXPECT_LT(ConvPluginConvertToTiff(dir_ / "mixed.gif", out.path()), 0);
    // Selecting a late frame decodes the ones before it: refused the same way, while
    // an early big frame still loads.
    Image image;
    EXPECT_FALSE(image.Load(dir_ / "mixed.gif", ImageFormat::kGif, 70));
    EXPECT_TRUE(image.Load(dir_ / "mixed.gif", ImageFormat::kGif, 1));
    EXPECT_EQ(image.width(), 2000);
}

TEST_F(Plugins, HostileFilesGiveFailuresNeverACrash) {
    ASSERT_TRUE(Tool({"gm", "convert", "-size", "300x200", "plasma:fractal", dir_ / "v.gif"}));
    const std::string gif = ReadFile(dir_ / "v.gif");
    auto le16 = [](unsigned v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    };
    // A 65535 x 65535 canvas and frame with a two-entry colour table and a few codes.
    const std::string huge = "GIF89a" + le16(0xFFFF) + le16(0xFFFF) +
                             std::string("\x80\0\0\0\0\0\xFF\xFF\xFF\x2C", 10) + le16(0) + le16(0) +
                             le16(0xFFFF) + le16(0xFFFF) + std::string("\0\x02\x02\x4C\x01\0;", 7);
    std::string garbage = "GIF89a";
    for (uint32_t state = 7; garbage.size() < 4096;) {
        state = state * 1103515245 + 12345;
        garbage += static_cast<char>(state >> 16);
    }
    const std::vector<std::pair<std::string, std::string>> files = {
        {"truncated.gif", gif.substr(0, 40)},        {"huge.gif", huge}, {"garbage.gif", garbage},
        {"bmp.bmp", "BM" + std::string(60, '\xFF')}, {"empty.png", ""},
    };
    ASSERT_EQ(ConvLoadPlugin(), 1);
    for (const auto& [name, bytes] : files) {
        WriteFile(dir_ / name, bytes);
        tess::platform::TempFile out("1acp", ".tif");
        EXPECT_LT(ConvPluginConvertToTiff(dir_ / name, out.path()), 0) << name;
        ConvCviLibrary cvi;
        std::string path = dir_ / name;
        tess::platform::TempFile converted("unused");
        converted.Remove();
        EXPECT_EQ(ConvCviConvert(cvi, path, converted), 0) << name;
        EXPECT_EQ(path, dir_ / name);
        EXPECT_EQ(cvi.module, nullptr);
    }
}

TEST_F(Plugins, MissingLibrariesGiveTheFallbackResults) {
    tess::api::SetPluginFolder(dir_.path());  // nothing there
    EXPECT_EQ(ConvLoadPlugin(), 0);
    EXPECT_EQ(ConvPluginConvertToTiff(dir_ / "a.gif", dir_ / "b.tif"), -1);
    ConvCviLibrary cvi;
    EXPECT_EQ(ConvLoadCviLibrary(cvi), 0);
    std::string path = dir_ / "a.gif";
    tess::platform::TempFile converted("x");
    converted.Remove();
    EXPECT_EQ(ConvCviConvert(cvi, path, converted), 0);
    EXPECT_EQ(path, dir_ / "a.gif");
    EXPECT_FALSE(converted.ok());
}

TEST_F(Plugins, LibraryWithoutItsEntryIsHandled) {
    // Each library copied under the other's name has no entry of the expected name.
    std::filesystem::copy_file(std::string(TESSALINE_BIN_DIR) + "/cvidll.so",
                               dir_ / "kestrune5.so");
    std::filesystem::copy_file(std::string(TESSALINE_BIN_DIR) + "/kestrune5.so",
                               dir_ / "cvidll.so");
    tess::api::SetPluginFolder(dir_.path());
    EXPECT_EQ(ConvLoadPlugin(), 1);  // loaded, with no entry
    EXPECT_EQ(ConvPluginConvertToTiff(dir_ / "a.gif", dir_ / "b.tif"), -1);
    ConvCviLibrary cvi;
    EXPECT_EQ(ConvLoadCviLibrary(cvi), 0);
    EXPECT_EQ(cvi.module, nullptr);
}

TEST_F(Plugins, CviConvertsIntoThePrivateFolderNeverBesideTheSource) {
    ASSERT_TRUE(Tool({"gm", "convert", "-size", "24x16", "plasma:fractal", dir_ / "pic.GIF"}));
    ASSERT_TRUE(Tool({"gm", "convert", "-size", "24x16", "plasma:fractal", dir_ / "pic.pcx"}));
    // A user's file with the name the converted file would have had beside the source.
    WriteFile(dir_ / "pic.GIF.jpg", "keep me");
    struct Case {
        std::string source;
        std::string signature;
        const char* suffix;
    };
    for (const Case& c :
         {Case{dir_ / "pic.GIF", "\xFF\xD8\xFF", ".jpg"}, Case{dir_ / "pic.pcx", "II*", ".tif"}}) {
        ConvCviLibrary cvi;
        std::string path = c.source;
        {
            tess::platform::TempFile converted("unused");
            converted.Remove();
            ASSERT_EQ(ConvCviConvert(cvi, path, converted), 1) << c.source;
            EXPECT_EQ(cvi.module, nullptr) << "freed right after the call";
            EXPECT_EQ(path, converted.path());
            EXPECT_EQ(path.rfind(tess::platform::PrivateTempDir() + "/", 0), 0u) << path;
            EXPECT_EQ(path.substr(path.size() - 4), c.suffix);
            EXPECT_EQ(ReadFile(path).substr(0, c.signature.size()), c.signature);
            EXPECT_LE(MaxDifference(GmRgb(path), GmRgb(c.source)), c.suffix[1] == 'j' ? 128 : 0);
        }
        EXPECT_FALSE(tess::platform::PathExists(path)) << "removed with its owner";
    }
    EXPECT_EQ(ReadFile(dir_ / "pic.GIF.jpg"), "keep me");
    EXPECT_FALSE(tess::platform::PathExists(dir_ / "pic.pcx.tif"));
}

}  // namespace
