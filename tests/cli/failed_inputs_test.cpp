// Inputs that the page-count query cannot count, and inputs that fail, through the
// built tessaline-cli: a file only the plug-in reads still gets its one try, and a
// page whose image could not be placed is never written blank, neither into a new
// PDF nor onto the end of an existing one.
#include <gtest/gtest.h>

#include <cstdio>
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

// `path` as GraphicsMagick decodes it.
Raster GmDecoded(const ScratchDir& dir, const std::string& path) {
    Raster decoded;
    const std::string ppm = dir / "decoded.ppm";
    CommandResult r = RunCommand({"gm", "convert", path, "-depth", "8", "ppm:" + ppm});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(ReadPnm(ppm, decoded)) << path;
    return decoded;
}

// An X bitmap as Pillow writes one: its own names, 1 bits black, least significant
// bit first, rows padded to whole bytes.
std::string PillowStyleXbm(int w, int h) {
    std::string xbm = "#define im_width " + std::to_string(w) + "\n#define im_height " +
                      std::to_string(h) + "\nstatic char im_bits[] = {\n";
    const int row_bytes = (w + 7) / 8;
    for (int y = 0; y < h; ++y) {
        for (int b = 0; b < row_bytes; ++b) {
            int byte = 0;
            for (int bit = 0; bit < 8 && b * 8 + bit < w; ++bit) {
                const int x = b * 8 + bit;
                if ((x / 5 + y / 3) % 2 == 0 || x == y) byte |= 1 << bit;
            }
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02x,", byte);
            xbm += hex;
        }
        xbm += "\n";
    }
    return xbm + "};\n";
}

// The general edition takes formats that only the plug-in reads, through
// GraphicsMagick's own decoders: each file makes a page of its pixels. A format that
// nothing reads says so, and a file that is no image of its kind says that.
TEST(FailedInputs, GeneralEditionFormatsConvertAndOthersAreNotSupported) {
    ScratchDir dir;
    const int w = 53, h = 37;
    ASSERT_TRUE(WriteWithGm(dir / "picture.ppm", TestPicture(w, h)));
    std::vector<std::string> inputs;
    for (const char* name : {"colour.xpm", "ink.xbm", "sky.fits"}) {
        CommandResult r = RunCommand({"gm", "convert", dir / "picture.ppm", dir / name});
        ASSERT_EQ(r.status, 0) << r.err;
        inputs.push_back(dir / name);
    }
    WriteFile(dir / "pillow.xbm", PillowStyleXbm(w, h));
    inputs.push_back(dir / "pillow.xbm");

    const std::string pdf = TestPdfPath("cli-general-edition-formats");
    std::vector<std::string> args = {"-o", pdf, "-#", "1", "-C", "zip", "-G", "zip"};
    for (const std::string& in : inputs) args.insert(args.end(), {"-i", in});
    CommandResult r = RunQuietProgram("tessaline-cli-alder", args);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    ASSERT_TRUE(PdfIsClean(pdf));
    ASSERT_EQ(PdfPageCount(pdf), static_cast<int>(inputs.size()));
    for (size_t i = 0; i < inputs.size(); ++i) {
        SCOPED_TRACE(inputs[i]);
        const Raster theirs = GmDecoded(dir, inputs[i]);
        ASSERT_EQ(theirs.width, w);
        Raster page;
        ASSERT_TRUE(RenderPage(pdf, static_cast<int>(i) + 1, w, h, page));
        // A colour-palette page always becomes a JPEG; the others keep their pixels.
        if (i == 0)
            EXPECT_GE(Psnr(page, theirs), 30);
        else
            EXPECT_EQ(DifferentPixels(page, theirs), 0);
    }

    CommandResult mono =
        RunCommand({"gm", "convert", dir / "picture.ppm", "mono:" + (dir / "bits.mono")});
    ASSERT_EQ(mono.status, 0) << mono.err;
    WriteFile(dir / "clip.wpg", std::string("\xFFWPC\x10\0\0\0\x01\x16\x01\0\0\0\0\0", 16));
    WriteFile(dir / "noise.xpm", "no picture in here");
    const std::string none = dir / "none.pdf";
    r = RunQuietProgram("tessaline-cli-alder", {"-i", dir / "clip.wpg", "-i", dir / "bits.mono",
                                                "-i", dir / "noise.xpm", "-o", none});
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    EXPECT_EQ(r.err, (dir / "clip.wpg") + ": its format is not supported\n" + (dir / "bits.mono") +
                         ": its format is not supported\n" + (dir / "noise.xpm") +
                         ": not an image file this program reads\nTessaline Command Line: False\n");
    EXPECT_FALSE(std::filesystem::exists(none));

    // Beside a file that converts, the run has left one out.
    const std::string mixed = TestPdfPath("cli-general-edition-mixed");
    r = RunQuietProgram("tessaline-cli-alder",
                        {"-i", inputs[0], "-i", dir / "clip.wpg", "-o", mixed, "-#", "1"});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_EQ(r.err, (dir / "clip.wpg") +
                         ": its format is not supported\nTessaline Command Line: One or more file "
                         "false\n");
    ASSERT_TRUE(PdfIsClean(mixed));
    EXPECT_EQ(PdfPageCount(mixed), 1);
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
