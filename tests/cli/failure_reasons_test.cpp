// Every refused input or output of the built tessaline-cli gets one line on
// standard error that names the file and the cause, while the log keeps its
// records exactly as they always were.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/pdf_check.h"
#include "support/run_command.h"

using tess::test::CommandResult;
using tess::test::CreateFailure;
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
        {"damaged LZW strip", "damaged.tif", {}, "", "", "page 3: LZWDecode: "},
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

}  // namespace
