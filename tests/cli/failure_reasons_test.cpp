// Every refused input or output of the built tessaline-cli gets one line on
// standard error that names the file and the cause, while the log keeps its
// records exactly as they always were.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "api/fixtures.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "support/file_modes.h"
#include "support/pdf_check.h"
#include "support/run_command.h"
#include "support/tiff_fixture.h"

using tess::test::CommandResult;
using tess::test::CreateFailure;
using tess::test::FolderNames;
using tess::test::PdfIsClean;
using tess::test::ReadFile;
using tess::test::RunCommand;
using tess::test::ScratchDir;
using tess::test::WriteFile;
namespace fs = std::filesystem;

namespace {

const std::string kProgram = std::string(TESSALINE_BIN_DIR) + "/tessaline-cli";
const std::string kFixtures = std::string(TESSALINE_SOURCE_DIR) + "/tests/cli/failure_fixtures.py";
constexpr const char* kSummary = "Tessaline Command Line: ";

// The lines of `err` that are not the program's summary lines.
std::vector<std::string> FileLines(const std::string& err) {
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(kSummary, 0) != 0) lines.push_back(line);
    return lines;
}

// The log of a run with one input and one PDF per input, as it has always been.
std::string OneInputLog(const std::string& input, const std::string& output) {
    return "[alder]\r\nCount=1\r\n[0000]\r\nInput=" + input + "\r\nOutput=" + output +
           "\r\nStatus=False\r\n";
}

class CliFailureReasons : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        fixtures_ = std::make_unique<ScratchDir>();
        CommandResult r = RunCommand({"/usr/bin/python3", kFixtures, fixtures_->path()});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    static void TearDownTestSuite() { fixtures_.reset(); }
    static std::string Fixture(const std::string& name) { return *fixtures_ / name; }

    static std::unique_ptr<ScratchDir> fixtures_;
};

std::unique_ptr<ScratchDir> CliFailureReasons::fixtures_;

TEST_F(CliFailureReasons, OneLineNamesTheFileAndTheCauseAndTheLogIsUnchanged) {
    const std::string unwritable = "/sys/tessaline-out.pdf";
    const std::string unwritable_reason = CreateFailure(unwritable);
    struct Row {
        const char* name;
        std::string input;              // copied into the run's folder under this name
        std::vector<std::string> args;  // before "-i input -L log"
        std::string existing;           // a file or "folder" put at the output first
        std::string file;               // the file the line names ("" the input, "out" the output)
        std::string cause;              // a part of the reason
        bool logged = true;             // false: the run never starts, so no log at all
        int status = 0;                 // the exit code when not 0 (else any but 0)
        bool whole_line = false;        // the cause is all the line says after the file
        int pages = -1;                 // pages of the PDF written, when not -1
    };
    const Row rows[] = {
        {"missing file", "", {}, "", "", "No such file or directory", false},
        {"unsupported extension",
         "lzw.tif:photo.jpg",
         {},
         "",
         "",
         "not a file this edition takes (accepted: .tif .tiff .bmp)",
         false},
        {"truncated TIFF", "truncated.tif", {}, "", "", "TIFFReadDirectory: "},
        {"a TIFF header that points to no page",
         "no-page.tif",
         {},
         "",
         "",
         "a TIFF file whose header points to no page",
         true,
         2,
         true},
        {"an empty file named .tif", "empty.tif", {}, "", "", "the file is empty", true, 2, true},
        {"damaged LZW strip",
         "damaged.tif",
         {},
         "",
         "",
         "page 3: damaged LZW data (libtiff: LZWDecode: "},
        // Re-encoded as it is by default: the grey libjpeg makes up for the rest of
        // the picture never becomes a page.
        {"JPEG strip that ends halfway",
         "jpeg-strip-short.tif",
         {},
         "",
         "",
         "damaged JPEG data (libtiff: JPEGLib: ",
         true,
         2},
        // The pages that can be read are converted, and the PDF is written.
        {"pages cut off inside a directory",
         "chain-cut.tif",
         {},
         "",
         "",
         "page 3: the file ends inside its page directory",
         true,
         1,
         true,
         2},
        {"pages linked past the end",
         "chain-past.tif",
         {},
         "",
         "",
         "page 3: its page directory lies past the end of the file",
         true,
         1,
         true,
         2},
        {"pages linked back to the first",
         "chain-loop.tif",
         {},
         "",
         "",
         "page 4: the page directories loop back to page 1",
         true,
         1,
         true,
         3},
        {"BigTIFF with a strip past the end",
         "bigtiff.tif",
         {},
         "",
         "",
         "page larger than its stored data"},
        {"PNG header lying about its size", "lying.tif", {}, "", "", "image data"},
        {"output is a folder", "lzw.tif", {}, "folder", "out", "is a folder"},
        {"-# 3 skip", "lzw.tif", {"-#", "3"}, "page.pdf", "out", "exists, left as it is (-# 3)"},
        {"-# 2 onto cross-reference streams",
         "lzw.tif",
         {"-#", "2"},
         "xref-streams.pdf",
         "out",
         "has cross-reference streams"},
        {"-# 2 onto a PDF with a user password",
         "lzw.tif",
         {"-#", "2"},
         "locked.pdf",
         "out",
         "encrypted with a password"},
        // It has a startxref: the number in it is what is wrong.
        {"-# 2 onto a PDF whose startxref points past its end",
         "lzw.tif",
         {"-#", "2"},
         "startxref-past.pdf",
         "out",
         "damaged: its startxref points past its end (to byte "},
        // Not a PDF of another version: no PDF at all.
        {"-# 2 onto a text file named .pdf",
         "lzw.tif",
         {"-#", "2"},
         "words.pdf",
         "out",
         "not a PDF file: it does not begin with %PDF-",
         true,
         0,
         true},
        // A full disk: the file-size limit stops the PDF's writes the same way
        // (EFBIG instead of ENOSPC) wherever the output lies; the log is small
        // enough to be written under it.
        {"full disk", "noise.tif", {"--fsize"}, "", "out", "cannot write: File too large"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchDir dir;
        std::string input = dir / "none.tif";
        if (!row.input.empty()) {
            const size_t colon = row.input.find(':');
            const std::string source = row.input.substr(0, colon);
            input = dir / (colon == std::string::npos ? source : row.input.substr(colon + 1));
            fs::copy_file(Fixture(source), input);
        }
        const std::string output = dir / ("out/" + fs::path(input).stem().string() + ".pdf");
        fs::create_directories(dir / "out");
        if (row.existing == "folder") {
            fs::create_directories(output);
        } else if (!row.existing.empty()) {
            fs::copy_file(Fixture(row.existing), output);
        }
        const std::string before = fs::is_regular_file(output) ? ReadFile(output) : "";

        std::vector<std::string> argv;
        bool limit = false;
        for (const auto& a : row.args) {
            if (a == "--fsize")
                limit = true;
            else
                argv.push_back(a);
        }
        std::vector<std::string> command = {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY"};
        if (limit) command.insert(command.begin(), {"prlimit", "--fsize=16384"});
        command.push_back(kProgram);
        command.insert(command.end(), argv.begin(), argv.end());
        const std::string log = dir / "run.log";
        command.insert(command.end(), {"-i", input, "-o", dir / "out", "-L", log});
        CommandResult r = RunCommand(command);

        EXPECT_NE(r.status, 0);
        if (row.status != 0) {
            EXPECT_EQ(r.status, row.status);
        }
        const std::vector<std::string> lines = FileLines(r.err);
        ASSERT_EQ(lines.size(), 1u) << r.err;
        const std::string named = row.file == "out" ? output : input;
        EXPECT_EQ(lines[0].rfind(named + ": ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(row.cause, named.size()), std::string::npos) << lines[0];
        if (row.whole_line) {
            EXPECT_EQ(lines[0], named + ": " + row.cause);
        }
        if (row.pages >= 0) {
            EXPECT_EQ(tess::test::PdfPageCount(output), row.pages);
        }
        if (row.logged) {
            EXPECT_EQ(ReadFile(log), OneInputLog(input, output));
        } else {
            EXPECT_FALSE(fs::exists(log));
        }
        // What was there stays as it was; a PDF left by a partial input is whole.
        if (!before.empty()) {
            EXPECT_EQ(ReadFile(output), before);
        } else if (fs::is_regular_file(output)) {
            EXPECT_TRUE(PdfIsClean(output));
        }
    }

    // An output the system will not let this process create (as root too: /sys).
    if (unwritable_reason.empty()) GTEST_SKIP() << unwritable << " can be created here";
    ScratchDir dir;
    fs::copy_file(Fixture("lzw.tif"), dir / "lzw.tif");
    CommandResult r = RunCommand({"env", "-u", "DISPLAY", kProgram, "-i", dir / "lzw.tif", "-o",
                                  unwritable, "-L", dir / "run.log"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(FileLines(r.err),
              std::vector<std::string>{unwritable + ": cannot create: " + unwritable_reason});
    EXPECT_EQ(ReadFile(dir / "run.log"), "[alder]\r\nCount=1\r\nOutput=" + unwritable +
                                             "\r\n[0000]\r\nInput=" + (dir / "lzw.tif") +
                                             "\r\nStatus=False\r\n");
}

// A TIFF file cut short inside a page's link to the next directory (two bytes into
// it, as a copy broken off there leaves it) still holds that page whole: it and
// every page before it go into the PDF, and the input fails naming the page whose
// link is cut, in either byte order and offset size.
TEST(CliCutTiff, ACutInsideAPagesLinkKeepsEveryWholePage) {
    std::vector<tess::test::TiffPage> pages(3);
    for (int i = 0; i < 3; ++i) {
        pages[static_cast<size_t>(i)].compression = 4;  // Group 4
        pages[static_cast<size_t>(i)].seed = i;
    }
    const struct {
        const char* name;
        const char* mode;  // of the file written through libtiff
    } files[] = {{"classic", "w"}, {"BigTIFF", "w8"}, {"big-endian", "wb"}};
    int n = 0;
    for (const auto& f : files) {
        for (int page = 1; page <= 3; ++page) {
            SCOPED_TRACE(std::string(f.name) + ", cut inside page " + std::to_string(page) +
                         "'s link");
            ScratchDir dir;
            const std::string in = dir / "scan.tif";
            ASSERT_TRUE(tess::test::WriteTiffCutInLink(in, pages, page - 1, f.mode));
            const std::string pdf = tess::test::TestPdfPath("cli-link-cut-" + std::to_string(n++));
            fs::remove(pdf);
            CommandResult r = RunCommand({"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", kProgram,
                                          "-M", "-i", in, "-o", pdf, "-L", dir / "run.log"});

            EXPECT_EQ(r.status, 1) << r.err;
            EXPECT_EQ(FileLines(r.err),
                      std::vector<std::string>{in + ": page " + std::to_string(page) +
                                               ": the file ends inside its link to the next "
                                               "page directory"});
            ASSERT_TRUE(PdfIsClean(pdf));
            EXPECT_EQ(tess::test::PdfPageCount(pdf), page);
            const std::string log = ReadFile(dir / "run.log");
            EXPECT_NE(log.find("Input=" + in + "\r\nStatus=False\r\n"), std::string::npos) << log;
        }
    }
}

// Where the cause is not the input itself, the line names the file at fault (the
// output folder that cannot be made, the temporary file or the output that the
// system would not let grow, the watermark); where it is, the line says in plain
// words what is wrong before the decoder's own words. Each row's lines are
// checked whole, or up to where the decoder's words go on (`prefix`).
TEST_F(CliFailureReasons, EachLineNamesTheFileAtFaultAndAPlainCause) {
    // What this system says when mkdir is refused under /proc.
    const std::string no_proc_folder = "/proc/tessaline-none";
    const std::string proc_refusal =
        ::mkdir(no_proc_folder.c_str(), 0777) == 0 ? "" : std::strerror(errno);
    ASSERT_FALSE(proc_refusal.empty());
    // Whether this test may mount a small file system of its own: then a full disk
    // is a real one ("No space left on device") besides the file-size limit.
    const bool can_mount = RunCommand({"unshare", "-m", "--propagation", "private", "sh", "-c",
                                       "mount -t tmpfs -o size=64k tessaline-test /mnt"})
                               .status == 0;
    const std::string accepted = "(accepted: .tif .tiff .bmp)";
    struct Line {
        std::string text;     // the line, or its start
        bool prefix = false;  // the decoder's own words go on after `text`
    };
    struct Row {
        const char* name;
        std::string input;                   // the fixture converted (copied into in/)
        std::vector<std::string> args = {};  // before "-i input -o out -L log"; {dir} the folder
        std::vector<Line> lines;             // {in}, {out} and {dir} stand for those paths
        int status;
        int pages = -1;                   // pages of the PDF written, when one is
        const char* limit = nullptr;      // the file-size limit of the run
        bool full_disk = false;           // {dir}/small is a 64 KiB file system
        const char* out = "{dir}/out";    // the -o value
        const char* temp = "{dir}/temp";  // TMPDIR
        bool general_edition = false;     // run the general edition's program
    };
    const Row rows[] = {
        {"an image above the decoder's limit on a fixed page",
         "huge.tif",
         {"-s", "595x842", "-B", "lzw"},
         {{"{in}: image size out of range: 100000 x 100000 pixels, more than the 134217728 "
           "that can be decoded"}},
         2},
        // No margins were given: the image's proportions are what leave no room.
        {"an image too thin for a fixed page",
         "thin.tif",
         {"-s", "595x842"},
         {{"{in}: the image does not fit the page: its 20000 x 3 pixels come out less than a "
           "point on a side"}},
         2},
        {"an output folder that cannot be made",
         "lzw.tif",
         {},
         {{no_proc_folder + ": cannot create the folder: " + proc_refusal}},
         2,
         -1,
         nullptr,
         false,
         "/proc/tessaline-none/out"},
        {"-o names a file that is not a folder",
         "lzw.tif",
         {},
         {{"{dir}/plain: exists and is not a folder"}},
         2,
         -1,
         nullptr,
         false,
         "{dir}/plain"},
        {"a folder on the way to the one PDF is a file",
         "lzw.tif",
         {},
         {{"{dir}/plain: exists and is not a folder"}},
         2,
         -1,
         nullptr,
         false,
         "{dir}/plain/all.pdf"},
        {"a Deflate page past the file-size limit in the temporary folder",
         "colour-noise.tif",
         {"-C", "zip"},
         {{"{temp}: cannot write: File too large"}},
         2,
         -1,
         "16384"},
        {"a JPEG page past the file-size limit in the temporary folder",
         "colour-noise.tif",
         {},
         {{"{temp}: cannot write: File too large"}},
         2,
         -1,
         "16384"},
        {"the output past the file-size limit while its pages go in",
         "noise8.tif",
         {},
         {{"{out}/noise8.pdf: cannot write: File too large"}},
         2,
         -1,
         "65536"},
        {"a full temporary folder",
         "colour-noise.tif",
         {"-C", "zip"},
         {{"{temp}: cannot write: No space left on device"}},
         2,
         -1,
         nullptr,
         true,
         "{dir}/out",
         "{dir}/small"},
        {"a full output disk while the pages go in",
         "noise8.tif",
         {},
         {{"{dir}/small/noise8.pdf: cannot write: No space left on device"}},
         2,
         -1,
         nullptr,
         true,
         "{dir}/small"},
        // The conversion plug-in's TIFF, and the page re-encoded from it, go into
        // the temporary folder too: its refusal is no fault of the source's.
        {"a Photoshop file whose converted pages pass the file-size limit",
         "noise.psd",
         {},
         {{"{temp}: cannot write: File too large"}},
         2,
         -1,
         "16384",
         false,
         "{dir}/out",
         "{dir}/temp",
         true},
        {"a Photoshop file whose converted pages fill the temporary folder",
         "noise.psd",
         {},
         {{"{temp}: cannot write: No space left on device"}},
         2,
         -1,
         nullptr,
         true,
         "{dir}/out",
         "{dir}/small",
         true},
        {"an X pixmap whose re-encoded page passes the file-size limit",
         "palette-noise.xpm",
         {"-Q", "100"},
         {{"{temp}: cannot write: File too large"}},
         2,
         -1,
         "81920",
         false,
         "{dir}/out",
         "{dir}/temp",
         true},
        {"a JPEG 2000 file cut short in its tile data",
         "cut.jp2",
         {},
         {{"{in}: JPEG 2000: the file ends early (OpenJPEG: ", true}},
         2,
         -1,
         nullptr,
         false,
         "{dir}/out",
         "{dir}/temp",
         true},
        {"a JPEG 2000 code stream above the decoder's limit",
         "huge.jpc",
         {},
         {{"{in}: image size out of range: 100000 x 100000 pixels, more than the 134217728 "
           "that can be decoded"}},
         2,
         -1,
         nullptr,
         false,
         "{dir}/out",
         "{dir}/temp",
         true},
        {"damaged LZW data on the second page",
         "damaged2.tif",
         {},
         {{"{in}: page 2: damaged LZW data (libtiff: LZWDecode: ", true}},
         1,
         1},
        {"a strip that runs past the end of the file",
         "strip-past.tif",
         {},
         {{"{in}: the file ends early: strip 1 of 1 runs past its end (libtiff: TIFFFillStrip: "
           "Read error at scanline 4294967295; got ",
           true}},
         2},
        {"a file cut short before its page directory",
         "truncated.tif",
         {},
         {{"{in}: the file ends early, before its page directory (libtiff: TIFFReadDirectory: "
           "Failed to read directory at offset ",
           true}},
         2},
        {"samples libtiff does not decode",
         "bits3.tif",
         {},
         {{"{in}: a kind of TIFF image this program cannot decode (libtiff: Sorry, can not "
           "handle images with 3-bit samples)"}},
         2},
        {"a bitmap whose pixel offset points inside its palette",
         "palette-offset.bmp",
         {},
         {{"{in}: the bitmap's pixel offset points inside its palette"}},
         2},
        {"a bitmap whose pixel offset points inside its header",
         "header-offset.bmp",
         {},
         {{"{in}: the bitmap's pixel offset points inside its header"}},
         2},
        {"a bitmap cut short in its pixels",
         "cut.bmp",
         {},
         {{"{in}: the bitmap's pixels end early"}},
         2},
        // Its pixels would otherwise go nowhere, and the page come out nearly blank.
        {"a run-length bitmap whose runs go on past their row",
         "runs-past-row.bmp",
         {},
         {{"{in}: the bitmap's run-length data runs past the end of a row"}},
         2},
        {"a run-length bitmap whose delta moves beyond its last row",
         "delta-past-image.bmp",
         {},
         {{"{in}: the bitmap's run-length data moves past its last row"}},
         2},
        // Decoded to be re-encoded, the rest of the page would be made up in grey.
        {.name = "a JPEG cut short",
         .input = "cut.jpg",
         .lines = {{"{in}: JPEG: the file ends early (libjpeg: Premature end of JPEG file)"}},
         .status = 2,
         .general_edition = true},
        {.name = "a CMYK JPEG cut short",
         .input = "cut-cmyk.jpg",
         .lines = {{"{in}: JPEG: the file ends early (GraphicsMagick: Premature end of JPEG "
                    "file)"}},
         .status = 2,
         .general_edition = true},
        {.name = "a PNG cut short",
         .input = "cut.png",
         .lines = {{"{in}: PNG: the file ends early"}},
         .status = 2,
         .general_edition = true},
        {"a GIF cut short",
         "gif-cut.tif",
         {},
         {{"{in}: GIF: the file ends early (giflib: Failed to read from given file)"}},
         2},
        // giflib refuses it with the words of a read that failed.
        {"a GIF whose LZW minimum code size is 11",
         "code-size-11.tif",
         {},
         {{"{in}: GIF: its LZW minimum code size is 11, above the 8 that giflib reads (giflib: "
           "Failed to read from given file)"}},
         2},
        // libtiff gives these words under the file's name, not its decoder's.
        {"LZW codes that name entries not yet in the table",
         "lzw-codes.tif",
         {},
         {{"{in}: damaged LZW data (libtiff: Using code not yet in table)"}},
         2},
        {"a bitmap whose pixels are a JPEG picture",
         "jpeg.bmp",
         {},
         {{"{in}: the bitmap's pixels are a JPEG picture (compression 4), which this program "
           "does not read"}},
         2},
        // A sound bitmap: read, with nothing to say.
        {"an OS/2 bitmap whose header stops after its bit count", "os2-short.bmp", {}, {}, 0, 1},
        // GraphicsMagick's bare words get the kind of file and a plain cause in front.
        {.name = "a Sun raster whose header gives no size",
         .input = "header.ras",
         .lines = {{"{in}: Sun raster: damaged header (GraphicsMagick: ", true}},
         .status = 2,
         .general_edition = true},
        // The files the conversion plug-in takes: its image library's reason.
        {.name = "a FITS file whose primary header has no axes",
         .input = "no-axes.fits",
         .lines = {{"{in}: FITS: its primary header holds no image (NAXIS = 0), and images in "
                    "extensions are not read (GraphicsMagick: ",
                    true}},
         .status = 2,
         .general_edition = true},
        {.name = "an SGI image whose rows lie past its end",
         .input = "rows-past.sgi",
         .lines = {{"{in}: SGI: damaged data (GraphicsMagick: ", true}},
         .status = 2,
         .general_edition = true},
        {.name = "a Photoshop file cut in half",
         .input = "cut.psd",
         .lines = {{"{in}: PSD: the file ends early"}},
         .status = 2,
         .general_edition = true},
        {.name = "a cursor whose image is no bitmap",
         .input = "no-bitmap.cur",
         .lines = {{"{in}: CUR: damaged header (GraphicsMagick: ", true}},
         .status = 2,
         .general_edition = true},
        {"a folder without an accepted file beside a good input",
         "lzw.tif",
         {"-i", "{dir}/empty"},
         {{"{dir}/empty: holds no file this edition takes " + accepted}},
         1,
         1},
        {"a folder tree without an accepted file",
         "",
         {"-%", "-i", "{dir}/empty"},
         {{"{dir}/empty: neither it nor its subfolders hold a file this edition takes " +
           accepted}},
         2},
        // The watermark is left out as ever, and the input is still complete.
        {"an image watermark that is no image",
         "lzw.tif",
         {"-W", "{dir}/words.tif"},
         {{"{dir}/words.tif: image watermark left out: not an image file this program reads"}},
         0,
         1},
        {"an image watermark that is missing, with its size given",
         "lzw.tif",
         {"-W", "{dir}/none.tif", "-[", "50", "-]", "50"},
         {{"{dir}/none.tif: image watermark left out: " + std::string(std::strerror(ENOENT))}},
         0,
         1},
        {"an image watermark that cannot be decoded, with its size given",
         "lzw.tif",
         {"-W", "{dir}/cut.tif", "-[", "50", "-]", "50"},
         {{"{dir}/cut.tif: image watermark left out: the file ends early, before its page "
           "directory (libtiff: ",
           true}},
         0,
         1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.full_disk && !can_mount) {
            std::printf("skipped (no file system can be mounted here): %s\n", row.name);
            continue;
        }
        ScratchDir dir;
        fs::create_directories(dir / "in/sub");
        fs::create_directories(dir / "empty/sub");
        fs::create_directories(dir / "temp");
        fs::create_directories(dir / "small");
        WriteFile(dir / "plain", "a file");
        WriteFile(dir / "words.tif", "no image at all");
        WriteFile(dir / "empty/notes.txt", "no image");
        fs::copy_file(Fixture("truncated.tif"), dir / "cut.tif");
        const std::string in = row.input.empty() ? "" : dir / ("in/" + row.input);
        if (!in.empty()) fs::copy_file(Fixture(row.input), in);
        auto fill = [&](std::string text) {
            for (const auto& [key, value] :
                 {std::pair<std::string, std::string>{"{dir}", dir.path()}, {"{in}", in}}) {
                for (size_t at; (at = text.find(key)) != std::string::npos;)
                    text.replace(at, key.size(), value);
            }
            return text;
        };
        const std::string out = fill(row.out), temp = fill(row.temp);

        std::vector<std::string> command;
        if (row.full_disk)
            command = {"unshare",
                       "-m",
                       "--propagation",
                       "private",
                       "sh",
                       "-c",
                       "mount -t tmpfs -o size=64k tessaline-test \"$0\" && exec \"$@\"",
                       dir / "small"};
        if (row.limit)
            command.insert(command.end(), {"prlimit", std::string("--fsize=") + row.limit});
        command.insert(command.end(),
                       {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "TMPDIR=" + temp,
                        row.general_edition ? kProgram + "-alder" : kProgram, "-M"});
        for (const auto& a : row.args) command.push_back(fill(a));
        if (!in.empty()) command.insert(command.end(), {"-i", in});
        command.insert(command.end(), {"-o", out, "-L", dir / "run.log"});
        CommandResult r = RunCommand(command);

        EXPECT_EQ(r.status, row.status) << r.err;
        std::vector<std::string> lines = FileLines(r.err);
        EXPECT_EQ(lines.size(), row.lines.size()) << r.err;
        for (size_t i = 0; i < lines.size() && i < row.lines.size(); ++i) {
            std::string want = fill(row.lines[i].text);
            for (size_t at; (at = want.find("{out}")) != std::string::npos;)
                want.replace(at, 5, out);
            std::string got = lines[i];
            // The private temporary folder has a name of its own each run.
            const std::string temp_prefix = temp + "/tessaline-";
            if (want.rfind("{temp}", 0) == 0 && got.rfind(temp_prefix, 0) == 0) {
                got.replace(0, got.find(':'), "{temp}");
            }
            if (row.lines[i].prefix) {
                EXPECT_EQ(got.rfind(want, 0), 0u) << got;
                EXPECT_EQ(got.back(), ')') << got;
            } else {
                EXPECT_EQ(got, want);
            }
        }
        // The run's temporary folder went with it.
        EXPECT_TRUE(FolderNames(temp).empty()) << temp;
        // A PDF that was written is whole, and holds the pages that went in.
        const std::string written =
            out.ends_with(".pdf") ? out : out + "/" + fs::path(in).stem().string() + ".pdf";
        if (row.pages >= 0) {
            EXPECT_EQ(tess::test::PdfPageCount(written), row.pages);
            const std::string kept = tess::test::TestPdfPath("cli-failure-cause");
            fs::copy_file(written, kept, fs::copy_options::overwrite_existing);
            EXPECT_TRUE(PdfIsClean(kept));
        } else if (!out.starts_with("/proc")) {
            EXPECT_FALSE(fs::exists(written));
        }
    }
}

// A folder among the inputs that cannot be listed is an input left out: one line
// names it with the system's reason, and the run ends as a run with a missing
// input does. The program runs as another user, for whom the folder's mode holds.
TEST(CliUnreadableFolder, IsNamedWithItsReasonAndCountsAsAnInputLeftOut) {
    ScratchDir dir;
    // tree/a.tif, tree/locked/b.tif (mode 000), tree/sub/c.tif, only/locked/d.tif
    // (mode 000), half/e.tif (may be listed, not searched).
    const std::string tree = dir / "tree", only = dir / "only", half = dir / "half";
    for (const std::string& file : {tree + "/a.tif", tree + "/locked/b.tif", tree + "/sub/c.tif",
                                    only + "/locked/d.tif", half + "/e.tif"}) {
        ASSERT_TRUE(tess::platform::CreateParentFolders(file));
        ASSERT_TRUE(tess::test::WriteTiff(file, tess::test::TiffSpec{}));
    }
    // The other user reads the inputs and writes the PDF in the scratch folder, and
    // runs the program from there, wherever the build lies.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    std::string unreachable;
    const std::string program =
        tess::test::ProgramForAnotherUser(kProgram, dir / "bin", &unreachable);
    if (program.empty()) GTEST_SKIP() << unreachable;
    tess::test::LockedFolder locked(tree + "/locked"), only_locked(only + "/locked"),
        halfway(half, 0444);
    const std::string why = std::strerror(EACCES);

    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> lines;  // what standard error names, in order
        int status;
        int pages;  // of the PDF written, -1 none
    } rows[] = {
        {"a subfolder among readable ones", {"-%", "-i", tree}, {tree + "/locked: " + why}, 1, 2},
        {"subfolders not asked for", {"-i", tree}, {}, 0, 1},
        {"the folder named itself", {"-i", tree + "/locked"}, {tree + "/locked: " + why}, 2, -1},
        {"the folder named with its '/'",
         {"-i", tree + "/locked/"},
         {tree + "/locked: " + why},
         2,
         -1},
        {"the only subfolder of a tree without files",
         {"-%", "-i", only},
         {only + "/locked: " + why},
         2,
         -1},
        {"a folder listed but not searched beside a file",
         {"-i", half, "-i", tree + "/a.tif"},
         {half + ": " + why},
         1,
         1},
    };
    int run = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string pdf =
            tess::test::TestPdfPath("cli-unreadable-folder-" + std::to_string(++run));
        const std::string out = dir / "out.pdf";
        std::remove(out.c_str());
        std::vector<std::string> command = {"env",   "-u", "DISPLAY", "-u",  "WAYLAND_DISPLAY",
                                            program, "-M", "-L",      "off", "-#",
                                            "1",     "-o", out};
        command.insert(command.end(), row.args.begin(), row.args.end());
        CommandResult r = RunCommand(tess::test::AsAnotherUser(command));
        EXPECT_EQ(r.status, row.status) << r.err;
        EXPECT_EQ(FileLines(r.err), row.lines) << r.err;
        if (row.pages < 0) {
            EXPECT_FALSE(tess::platform::PathExists(out));
            continue;
        }
        ASSERT_TRUE(tess::platform::PathExists(out)) << r.err;
        // Kept where the PDFs of the tests are checked again.
        fs::copy_file(out, pdf, fs::copy_options::overwrite_existing);
        EXPECT_TRUE(PdfIsClean(pdf));
        EXPECT_EQ(tess::test::PdfPageCount(pdf), row.pages);
    }
}

}  // namespace
