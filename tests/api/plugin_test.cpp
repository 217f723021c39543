// Files only the outside conversion plug-in reads: GIF, PSD and multi-frame files go
// through it into a temporary TIFF whose pages are then added like any TIFF's.
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "api/api_test_util.h"
#include "api/conv.h"
#include "api/fixtures.h"
#include "api/plugin_binding.h"
#include "imaging/codec_module.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

namespace {

using namespace tess::test;

class WithPlugin : public ::testing::Test {
  protected:
    void SetUp() override {
        tess::api::SetPluginFolder(TESSALINE_BIN_DIR);
        ASSERT_EQ(ConvLoadPlugin(), 1);
        EXPECT_EQ(ConvLoadPlugin(), 0);  // already loaded
    }
    void TearDown() override {
        ConvFreePlugin();
        tess::api::SetPluginFolder("");
    }
};

TEST_F(WithPlugin, GifAndMultiFrameFilesBecomePages) {
    ScratchDir dir;
    Raster picture = TestPicture(48, 32);
    std::string gif = dir / "one.gif";
    ASSERT_TRUE(WriteWithGm(gif, picture));
    // Three frames in one GIF.
    std::string frames = dir / "frames.gif";
    std::vector<std::string> argv = {"gm", "convert"};
    for (int i = 0; i < 3; ++i) argv.push_back(gif);
    argv.push_back(frames);
    ASSERT_EQ(RunCommand(argv).status, 0);

    struct Case {
        std::string file;
        int pages;
    } cases[] = {{gif, 1}, {frames, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string pdf = TestPdfPath("api_plugin_" + std::to_string(c.pages));
        int h = ConvCreateDocument(pdf.c_str());
        EXPECT_EQ(ConvAddImageFile(h, c.file.c_str()), 1);
        ASSERT_EQ(ConvCloseDocument(h), 1);
        EXPECT_EQ(TempFolderEntries(), 0);
        ASSERT_TRUE(PdfIsClean(pdf));
        ASSERT_EQ(PdfPageCount(pdf), c.pages);
        // A GIF is a palette image: it comes back through a lossless TIFF.
        Raster rendered, source;
        ASSERT_TRUE(RenderPage(pdf, 1, 48, 32, rendered));
        std::string ppm = dir / "gif.ppm";
        ASSERT_EQ(RunCommand({"gm", "convert", gif, "-depth", "8", ppm}).status, 0);
        ASSERT_TRUE(ReadPnm(ppm, source));
        EXPECT_GE(Psnr(rendered, source), 30);
    }
}

// Whether a shared object whose file name contains `name` is mapped into the process.
bool Mapped(const std::string& name) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        const size_t slash = line.rfind('/');
        if (slash != std::string::npos && line.find(name, slash) != std::string::npos) return true;
    }
    return false;
}

// GIF pages and their count are read through giflib: the codec module, and with it
// GraphicsMagick and its HEIF, JPEG XL and AVIF delegates, is never opened.
TEST_F(WithPlugin, GifPagesAndTheirCountOpenNoCodecModule) {
    if (Mapped(tess::imaging::kCodecModuleFile))
        GTEST_SKIP() << "the codec module was opened by an earlier test of this process";
    ScratchDir dir;
    const std::string gif = dir / "anim.gif";
    ASSERT_EQ(RunCommand({"gm", "convert", "-delay", "5", "-size", "30x20", "xc:red", "xc:lime",
                          "plasma:fractal", "-colors", "32", gif})
                  .status,
              0);
    std::string path = gif;
    EXPECT_EQ(ConvGetInfo(0, CONV_INFO_PAGE_COUNT, 0, 0, path.data(), nullptr), 3);
    EXPECT_EQ(ConvGetInfo(0, CONV_INFO_IMAGE_SIZE, 0, 0, path.data(), "2"), 30);
    const std::string pdf = TestPdfPath("api_plugin_gif_without_module");
    const int h = ConvCreateDocument(pdf.c_str());
    EXPECT_EQ(ConvAddImageFile(h, gif.c_str()), 1) << ConvGetLastFailure();
    ASSERT_EQ(ConvCloseDocument(h), 1);
    ASSERT_TRUE(PdfIsClean(pdf));
    EXPECT_EQ(PdfPageCount(pdf), 3);
    for (const char* library : {tess::imaging::kCodecModuleFile, "libGraphicsMagick", "libheif",
                                "libjxl", "libavif", "libde265"})
        EXPECT_FALSE(Mapped(library)) << library;
}

// A multi-frame file added a page at a time (as the programs add it) is converted by
// the plug-in once; a changed file is converted again, and nothing is left behind.
TEST_F(WithPlugin, AFileAddedPageByPageIsConvertedOnce) {
    ScratchDir dir;
    std::string one = dir / "one.gif";
    ASSERT_TRUE(WriteWithGm(one, TestPicture(24, 16)));
    std::string frames = dir / "frames.gif";
    ASSERT_EQ(RunCommand({"gm", "convert", one, one, one, frames}).status, 0);
    // Conversions are reused only for files whose times have settled.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    std::string pdf = TestPdfPath("api_plugin_once");
    int h = ConvCreateDocument(pdf.c_str());
    const int64_t before = tess::api::PluginConversionCount();
    for (int page = 1; page <= 3; ++page) {
        ASSERT_EQ(ConvSetParam(h, CONV_IMAGE_PAGE_RANGE, page, 1, nullptr, nullptr), 1);
        EXPECT_EQ(ConvAddImageFile(h, frames.c_str()), 1) << page;
    }
    EXPECT_EQ(tess::api::PluginConversionCount() - before, 1);
    // The same name with other content: converted again.
    ASSERT_EQ(RunCommand({"gm", "convert", one, one, frames}).status, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(ConvSetParam(h, CONV_IMAGE_PAGE_RANGE, 3, 1, nullptr, nullptr), 1);
    EXPECT_EQ(ConvAddImageFile(h, frames.c_str()), -1);
    EXPECT_EQ(tess::api::PluginConversionCount() - before, 2);
    ASSERT_EQ(ConvCloseDocument(h), 1);
    EXPECT_EQ(TempFolderEntries(), 0);
    ASSERT_TRUE(PdfIsClean(pdf));
    EXPECT_EQ(PdfPageCount(pdf), 3);
}

// A GIF of many frames whose image data the plug-in cannot read, added a page at a
// time: it is read once, and every page fails with its reason, not only the
// first (reading the whole file again for each page grows with the square of the
// frames).
TEST_F(WithPlugin, AFileThePluginCannotReadIsReadOncePerDocument) {
    ScratchDir dir;
    const int frames = 40;
    // Each frame: a 2 x 2 image descriptor and LZW data of one bad code.
    std::string gif = std::string("GIF89a\x02\0\x02\0\x80\0\0", 13) + std::string(6, '\0');
    for (int i = 0; i < frames; ++i)
        gif += std::string(",\0\0\0\0\x02\0\x02\0\0\x02\x01\x07\0", 14);
    gif += ";";
    const std::string bad = dir / "bad.gif";
    WriteFile(bad, gif);
    std::string name = bad;
    ASSERT_EQ(ConvGetInfo(0, CONV_INFO_PAGE_COUNT, 0, 0, name.data(), nullptr), frames);
    // Conversions are reused only for files whose times have settled.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    std::string pdf = TestPdfPath("api_plugin_unreadable_frames");
    int h = ConvCreateDocument(pdf.c_str());
    const int64_t before = tess::api::PluginConversionCount();
    std::string first_reason;
    for (int page = 1; page <= frames; ++page) {
        ASSERT_EQ(ConvSetParam(h, CONV_IMAGE_PAGE_RANGE, page, 1, nullptr, nullptr), 1);
        EXPECT_EQ(ConvAddImageFile(h, bad.c_str()), -3) << page;
        const std::string reason = ConvGetLastFailure();
        if (page == 1) first_reason = reason;
        EXPECT_FALSE(reason.empty()) << page;
        EXPECT_EQ(reason, first_reason) << page;
    }
    EXPECT_EQ(tess::api::PluginConversionCount() - before, 1);
    // A file that changed is read again.
    WriteFile(bad, gif + std::string(1, '\0'));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(ConvAddImageFile(h, bad.c_str()), -3);
    EXPECT_EQ(tess::api::PluginConversionCount() - before, 2);
    ASSERT_EQ(ConvSetParam(h, CONV_PAGE, 20, 20, nullptr, nullptr), 1);
    ASSERT_EQ(ConvCloseDocument(h), 1);
    EXPECT_EQ(TempFolderEntries(), 0);
    EXPECT_TRUE(PdfIsClean(pdf));
}

TEST_F(WithPlugin, APluginFailureIsPassedBack) {
    ScratchDir dir;
    std::string junk = dir / "junk.xyz";
    WriteFile(junk, "neither an image nor anything else");
    std::string pdf = TestPdfPath("api_plugin_failure");
    int h = ConvCreateDocument(pdf.c_str());
    EXPECT_LT(ConvAddImageFile(h, junk.c_str()), 0);
    EXPECT_EQ(TempFolderEntries(), 0);
    // Kernel files are no images: they never reach the plug-in.
    for (const char* special :
         {"/proc/self/status", "/proc/self/maps", "/sys/kernel/uevent_seqnum"}) {
        SCOPED_TRACE(special);
        EXPECT_EQ(ConvAddImageFile(h, special), 0);
        EXPECT_EQ(ConvDetectImageFormat(special), CONV_FORMAT_UNKNOWN);
    }
    ASSERT_EQ(ConvSetParam(h, CONV_PAGE, 20, 20, nullptr, nullptr), 1);
    ASSERT_EQ(ConvCloseDocument(h), 1);
    EXPECT_TRUE(PdfIsClean(pdf));
}

}  // namespace
