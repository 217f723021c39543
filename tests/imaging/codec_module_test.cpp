// The codec module that holds the GraphicsMagick, OpenJPEG and LibRaw decoders is
// opened on first need: a module that is missing, broken or lacks its table makes
// those formats fail with a reason, never a crash, and leaves TIFF untouched.
#include <gtest/gtest.h>

#include "image_fixtures.h"
#include "imaging/codecs.h"
#include "imaging/image_library.h"
#include "support/run_command.h"

namespace {

using tess::imaging::Image;
using tess::imaging::ImageFormat;
using tess::imaging::LastImageFailure;
using tess::imaging::detail::UseCodecModuleAt;
using namespace tess::test;

class CodecModuleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Tool({"gm", "convert", "-size", "5x3", "xc:red", dir_ / "a.png"}));
        ASSERT_TRUE(Tool({"gm", "convert", "-size", "5x3", "xc:red", dir_ / "a.pcx"}));
        ASSERT_TRUE(Tool(
            {"gm", "convert", "-delay", "5", "-size", "5x3", "xc:red", "xc:blue", dir_ / "a.gif"}));
        ASSERT_TRUE(Tool({"gm", "convert", "-size", "5x3", "xc:black", "-monochrome", "-compress",
                          "Group4", dir_ / "a.tif"}));
    }
    // Back to the module the build made, for whatever runs next in this process.
    void TearDown() override { UseCodecModuleAt(""); }

    ScratchDir dir_;
};

TEST_F(CodecModuleTest, FoundBesideTheBuildAndDecodes) {
    Image image;
    ASSERT_TRUE(image.Load(dir_ / "a.pcx", ImageFormat::kPcx)) << LastImageFailure();
    EXPECT_EQ(image.width(), 5);
    EXPECT_EQ(LastImageFailure(), "");
}

TEST_F(CodecModuleTest, UnusableModuleFailsWithItsReason) {
    WriteFile(dir_ / "not-a-library.so", "plain text, no ELF header\n");
    struct Case {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {dir_ / "missing.so", "could not be opened"},
        {dir_ / "not-a-library.so", "could not be opened"},
        // A real shared object of ours, but not the module.
        {std::string(TESSALINE_BIN_DIR) + "/kestrune5.so", "has no codec table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        UseCodecModuleAt(c.path);
        Image image;
        EXPECT_FALSE(image.Load(dir_ / "a.pcx", ImageFormat::kPcx));
        EXPECT_NE(LastImageFailure().find(c.reason), std::string::npos) << LastImageFailure();
        tess::imaging::ImageHeader header;
        EXPECT_FALSE(tess::imaging::ReadImageHeader(dir_ / "a.pcx", ImageFormat::kPcx, &header));
        EXPECT_NE(LastImageFailure().find("codec module"), std::string::npos);
        // A plain PNG is read by libpng, without the module.
        EXPECT_TRUE(image.Load(dir_ / "a.png", ImageFormat::kPng)) << LastImageFailure();
        EXPECT_TRUE(tess::imaging::ReadImageHeader(dir_ / "a.png", ImageFormat::kPng, &header));
        // So is a GIF, by giflib: its frames, their count and its pages.
        EXPECT_TRUE(image.Load(dir_ / "a.gif", ImageFormat::kGif, 1)) << LastImageFailure();
        EXPECT_TRUE(tess::imaging::ReadImageHeader(dir_ / "a.gif", ImageFormat::kGif, &header));
        EXPECT_EQ(header.frames, 2);
        EXPECT_EQ(tess::imaging::detail::GifForEachFrame(ReadFile(dir_ / "a.gif"),
                                                         [](Image&) { return true; }),
                  tess::imaging::detail::DirectRead::kDone);
        // JPEG is saved through libjpeg-turbo, without the module.
        ASSERT_TRUE(image.Create(4, 4, 24));
        EXPECT_TRUE(image.SaveJpeg(dir_ / "out.jpg")) << LastImageFailure();
        // TIFF never goes through the module.
        EXPECT_TRUE(image.Load(dir_ / "a.tif", ImageFormat::kTiff)) << LastImageFailure();
    }
    // Once pointed back, the module opens and decodes.
    UseCodecModuleAt("");
    Image image;
    EXPECT_TRUE(image.Load(dir_ / "a.pcx", ImageFormat::kPcx)) << LastImageFailure();
}

}  // namespace
