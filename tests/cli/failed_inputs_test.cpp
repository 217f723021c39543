// Inputs that the page-count query cannot count, and inputs that fail, through the
// built tessaline-cli: a file only the plug-in reads still gets its one try, and a
// page whose image could not be placed is never written blank, neither into a new
// PDF nor onto the end of an existing one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "api/fixtures.h"
#include "quiet_run.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

namespace {

using namespace tess::test;

// Debian's GraphicsMagick writes no Photoshop files; ImageMagick does.
const char* const kImageMagick = "convert-im6.q16";

// A picture written as a PPM, and by ImageMagick in the format of `path`'s extension.
Raster WritePicture(const ScratchDir& dir, const std::string& path, int w, int h) {
    Raster picture = TestPicture(w, h);
    EXPECT_TRUE(WriteWithGm(dir / "picture.ppm", picture));
    CommandResult r = RunCommand({kImageMagick, dir / "picture.ppm", path});
    EXPECT_EQ(r.status, 0) << r.err;
    return picture;
}

// A page that is counted and sized but whose image cannot be placed.
std::string DamagedTiff(const ScratchDir& dir) {
    TiffPage page;
    page.kind = PageKind::kRgb;
    page.compression = 5;
    const std::string path = dir / "damaged.tif";
    EXPECT_TRUE(WriteTiffWithStripBeyondEnd(path, page));
    return path;
}

TEST(FailedInputs, PhotoshopAndSgiFilesReachThePlugin) {
    ScratchDir dir;
    const int w = 64, h = 48;
    const std::string psd = dir / "photo.psd", sgi = dir / "drawing.sgi";
    const Raster picture = WritePicture(dir, psd, w, h);
    WritePicture(dir, sgi, w, h);
    // The page-count query still answers 0 for them.
    const std::string pdf = TestPdfPath("cli-plugin-formats");
    CommandResult r = RunQuietProgram("tessaline-cli-alder", {"-i", psd, "-i", sgi, "-o", pdf, "-#",
                                                              "1", "-C", "zip", "-b", "2"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    ASSERT_TRUE(PdfIsClean(pdf));
    ASSERT_EQ(PdfPageCount(pdf), 2);
    for (int p = 1; p <= 2; ++p) {
        Raster page;
        ASSERT_TRUE(RenderPage(pdf, p, w, h, page));
        EXPECT_EQ(DifferentPixels(page, picture), 0) << "page " << p;
    }
    // Each page has its own bookmark, the file's name.
    CommandResult outline = RunCommand({"mutool", "show", pdf, "outline"});
    EXPECT_NE(outline.out.find("photo"), std::string::npos) << outline.out;
    EXPECT_NE(outline.out.find("drawing"), std::string::npos) << outline.out;

    // One PDF each, beside its input.
    r = RunQuietProgram("tessaline-cli-alder", {"-i", psd, "-i", sgi, "-C", "zip"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    for (const char* each : {"photo.pdf", "drawing.pdf"}) {
        EXPECT_TRUE(PdfIsClean(dir / each));
        EXPECT_EQ(PdfPageCount(dir / each), 1);
    }
}

TEST(FailedInputs, AFailedImageLeavesNoBlankPage) {
    ScratchDir dir;
    TiffPage a, c;
    a.kind = c.kind = PageKind::kBilevel;
    a.compression = c.compression = 4;
    c.seed = 1;
    ASSERT_TRUE(WriteTiff(dir / "a.tif", {a}));
    ASSERT_TRUE(WriteTiff(dir / "c.tif", {c}));
    const std::string damaged = DamagedTiff(dir);

    // Three inputs into one PDF, the second damaged: two pages, the good ones, and
    // the page-number bookmarks count only them.
    const std::string pdf = TestPdfPath("cli-no-blank-page");
    CommandResult r = RunQuietProgram(
        "tessaline-cli",
        {"-i", dir / "a.tif", "-i", damaged, "-i", dir / "c.tif", "-o", pdf, "-#", "1", "-b", "1"});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    ASSERT_TRUE(PdfIsClean(pdf));
    ASSERT_EQ(PdfPageCount(pdf), 2);
    const TiffPage* expected[] = {&a, &c};
    for (int p = 1; p <= 2; ++p) {
        Raster page;
        ASSERT_TRUE(RenderPage(pdf, p, a.width, a.height, page));
        EXPECT_EQ(DifferentPixels(page, ExpectedPixels(*expected[p - 1])), 0) << "page " << p;
    }
    CommandResult outline = RunCommand({"mutool", "show", pdf, "outline"});
    EXPECT_NE(outline.out.find("\"2\""), std::string::npos) << outline.out;
    EXPECT_EQ(outline.out.find("\"3\""), std::string::npos) << outline.out;

    // A damaged input alone makes no file.
    const std::string none = dir / "none.pdf";
    EXPECT_EQ(RunQuietProgram("tessaline-cli", {"-i", damaged, "-o", none}).status, 2);
    EXPECT_FALSE(std::filesystem::exists(none));

    // Appended to the PDF, the damaged input adds nothing: the file is byte for
    // byte what it was, and nothing was written.
    const std::string before = ReadFile(pdf);
    r = RunQuietProgram("tessaline-cli", {"-i", damaged, "-o", pdf, "-#", "2"});
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    EXPECT_EQ(ReadFile(pdf) == before, true);
    // With a good input after it, only the good page is appended.
    r = RunQuietProgram("tessaline-cli",
                        {"-i", damaged, "-i", dir / "a.tif", "-o", pdf, "-#", "2"});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_TRUE(PdfIsClean(pdf));
    EXPECT_EQ(PdfPageCount(pdf), 3);
}

}  // namespace
