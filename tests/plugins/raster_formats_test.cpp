// The general edition's raster formats that GraphicsMagick decodes itself, through
// the conversion plug-in, and what it answers for files that nothing here reads.
// GraphicsMagick is held to its raster coders: no file names another file to read,
// and no outside program is started.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../imaging/image_fixtures.h"
#include "api/plugin_binding.h"
#include "imaging/codecs.h"
#include "imaging/image_library.h"
#include "platform/files.h"
#include "platform/temp_dir.h"
#include "plugin_fixture.h"
#include "plugins/plugin_results.h"
#include "support/run_command.h"

namespace {

using namespace tess::test;
using tess::imaging::Image;
using tess::imaging::ImageFormat;

class RasterFormats : public PluginTest {
  protected:
    void SetUp() override {
        PluginTest::SetUp();
        ASSERT_EQ(ConvLoadPlugin(), 1);
        // Odd sizes, so that rows padded to bytes or words show; a gradient and a
        // rectangle, so that rows and columns mixed up show.
        ASSERT_TRUE(Tool({"gm", "convert", "-size", "37x23", "gradient:red-blue", "-fill", "lime",
                          "-draw", "rectangle 4,3 15,12", source_}));
    }
    // The plug-in's answer for `path`; a converted file's single page is in `page`.
    int Convert(const std::string& path, Image* page = nullptr) {
        tess::platform::TempFile out("1acp", ".tif");
        const int result = ConvPluginConvertToTiff(path, out.path());
        if (result == 0 && page) {
            EXPECT_EQ(tess::imaging::TiffPageCount(out.path()), 1) << path;
            EXPECT_TRUE(page->Load(out.path(), ImageFormat::kTiff)) << path;
        }
        return result;
    }
    const std::string source_ = dir_ / "source.ppm";
};

TEST_F(RasterFormats, EachBecomesATiffPageOfTheSamePixels) {
    // What GraphicsMagick (or, for the formats it only reads, ImageMagick) writes.
    const struct {
        const char* name;
        std::vector<std::string> writer;
    } cases[] = {
        {"a.xpm", {"gm", "convert"}},    {"a.picon", {"gm", "convert"}},
        {"a.xbm", {"gm", "convert"}},    {"a.fits", {"gm", "convert"}},
        {"a.xwd", {"gm", "convert"}},    {"a.viff", {"gm", "convert"}},
        {"a.vicar", {"gm", "convert"}},  {"a.dpx", {"gm", "convert"}},
        {"a.mat", {"gm", "convert"}},    {"a.cals", {"gm", "convert"}},
        {"a.pcd", {"gm", "convert"}},    {"a.pict", {"gm", "convert"}},
        {"a.art", {"gm", "convert"}},    {"a.avs", {"gm", "convert"}},
        {"a.otb", {"gm", "convert"}},    {"a.pdb", {"gm", "convert"}},
        {"a.jbg", {"gm", "convert"}},    {"a.fax", {"gm", "convert"}},
        {"a.palm", {"convert-im6.q16"}}, {"a.cur", {"convert-im6.q16"}},
        {"A.XPM", {"gm", "convert"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir_ / c.name;
        std::vector<std::string> argv = c.writer;
        argv.push_back(source_);
        argv.push_back(path);
        ASSERT_TRUE(Tool(argv));
        // A Photo CD holds its picture at several sizes: GraphicsMagick reads the base
        // size from memory, a small one from a file unless told the size.
        const bool photo_cd = std::string(c.name) == "a.pcd";
        const std::string theirs =
            photo_cd
                ? RunCommand({"gm", "convert", "-size", "768x512", path, "-depth", "8", "rgb:-"})
                      .out
                : GmRgb(path);
        ASSERT_FALSE(theirs.empty());
        Image page;
        ASSERT_EQ(Convert(path, &page), tess::plugins::kPluginConverted);
        EXPECT_EQ(MaxDifference(ImageRgb(page), theirs), 0)
            << page.width() << " x " << page.height() << ", " << theirs.size() / 3 << " pixels";
    }
    // ImageMagick gives its cursors the icon's resource type; a cursor proper has
    // type 2, and its hot spot where an icon keeps its planes and depth.
    std::string cursor = ReadFile(dir_ / "a.cur");
    ASSERT_GT(cursor.size(), 14u);
    cursor[2] = 2;
    cursor.replace(10, 4, std::string("\5\0\3\0", 4));
    WriteFile(dir_ / "hot.cur", cursor);
    Image page;
    ASSERT_EQ(Convert(dir_ / "hot.cur", &page), tess::plugins::kPluginConverted);
    EXPECT_EQ(MaxDifference(ImageRgb(page), GmRgb(dir_ / "a.cur")), 0);
}

TEST_F(RasterFormats, WhatNothingReadsIsNotAnImageOrNotSupported) {
    using namespace tess::plugins;
    ASSERT_TRUE(Tool({"gm", "convert", source_, dir_ / "picture.xpm"}));
    const std::string xpm = ReadFile(dir_ / "picture.xpm");
    ASSERT_TRUE(Tool({"gm", "convert", source_, "mono:" + (dir_ / "bits.mono")}));
    // A vector drawing that names another file to draw, and PostScript, which only
    // an outside program renders.
    const std::string mvg = "push graphic-context\nviewbox 0 0 37 23\nimage over 0,0 37,23 '" +
                            source_ + "'\npop graphic-context\n";
    const std::string ps = "%!PS\nnewpath 0 0 moveto 30 20 lineto stroke showpage\n";
    const struct {
        const char* name;
        std::string bytes;
        int result;
    } cases[] = {
        // The extension names a format read here, the content is none of them.
        {"noise.xpm", "this is no picture at all", kPluginNotAnImage},
        {"noise.tif", "this is no picture at all", kPluginNotAnImage},
        {"empty.fits", "", kPluginNotAnImage},
        {"drawing.xpm", mvg, kPluginNotAnImage},
        {"drawing.pict", mvg, kPluginNotAnImage},
        {"page.fits", ps, kPluginNotAnImage},
        // Formats of the general edition that nothing here reads, and other files.
        {"bits.mono", ReadFile(dir_ / "bits.mono"), kPluginNotSupported},
        {"clip.wpg", std::string("\xFFWPC\x10\0\0\0\x01\x16\x01\0\0\0\0\0", 16),
         kPluginNotSupported},
        {"drawing.mvg", mvg, kPluginNotSupported},
        {"page.ps", ps, kPluginNotSupported},
        {"noise.xyz", "this is no picture at all", kPluginNotSupported},
        // An XPM is taken only from a file named as one of the edition's images.
        {"picture.txt", xpm, kPluginNotSupported},
        // Recognised, but cut short.
        {"cut.xpm", xpm.substr(0, 60), kPluginUnreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(dir_ / c.name, c.bytes);
        EXPECT_EQ(Convert(dir_ / c.name), c.result);
    }
}

TEST_F(RasterFormats, NoOtherFileIsReadAndNoProgramStarted) {
    // A stand-in for Ghostscript first on the path, which would leave a mark.
    const std::string marker = dir_ / "ran";
    const std::string bin = dir_ / "bin";
    std::filesystem::create_directory(bin);
    for (const char* name : {"gs", "gsx", "gsc"}) {
        WriteFile(bin + "/" + name, "#!/bin/sh\ntouch '" + marker + "'\nexit 1\n");
        std::filesystem::permissions(bin + "/" + name, std::filesystem::perms::owner_all);
    }
    const std::string old_path = std::getenv("PATH");
    setenv("PATH", (bin + ":" + old_path).c_str(), 1);

    const std::string mvg = "push graphic-context\nviewbox 0 0 37 23\nimage over 0,0 37,23 '" +
                            source_ + "'\npop graphic-context\n";
    const std::string svg =
        "<svg xmlns='http://www.w3.org/2000/svg' "
        "xmlns:xlink='http://www.w3.org/1999/xlink' width='37' height='23'>"
        "<image width='37' height='23' xlink:href='" +
        source_ + "'/></svg>";
    const std::string ps = "%!PS\nnewpath 0 0 moveto 30 20 lineto stroke showpage\n";
    const struct {
        const char* coder;
        std::string data;
    } cases[] = {
        {"MVG", mvg},
        {"SVG", svg},
        {"MSL", "<image><read filename='" + source_ + "'/></image>"},
        {"TXT", "@" + source_},
        {"PS", ps},
        {"EPS", ps},
        {"PDF", "%PDF-1.4\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coder);
        Image image;
        tess::imaging::detail::ClearFailure();
        EXPECT_FALSE(tess::imaging::detail::CallCodec(&tess::imaging::CodecTable::magick_load,
                                                      c.data, c.coder, 0, false, &image));
        EXPECT_FALSE(tess::imaging::LastImageFailure().empty());
    }
    setenv("PATH", old_path.c_str(), 1);
    EXPECT_FALSE(tess::platform::PathExists(marker));
}

}  // namespace
