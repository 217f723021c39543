// The built tessaline-cli ended by a signal or by the file-size limit in the
// middle of a run, and two inputs of one run that map to one output: no damaged
// or half-written file under a real name, no temporary file left anywhere, an
// older PDF at the output byte for byte as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "api/fixtures.h"
#include "fake_backend.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

using tess::test::CommandResult;
using tess::test::MinimalPdf;
using tess::test::PdfIsClean;
using tess::test::PdfPageCount;
using tess::test::RunCommand;
using tess::test::ScratchDir;
using tess::test::Sha256;
using tess::test::WriteFile;
namespace fs = std::filesystem;

extern char** environ;

namespace {

const std::string kProgram = std::string(TESSALINE_BIN_DIR) + "/tessaline-cli";

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// The program with its temporary folder under `tmp` and no display.
std::vector<std::string> CliArgv(const std::string& tmp, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"env",           "-u",    "DISPLAY", "-u", "WAYLAND_DISPLAY",
                                     "TMPDIR=" + tmp, kProgram};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

// Starts argv[0] (env execs the program in the same process) with its output
// streams discarded.
pid_t Start(const std::vector<std::string>& argv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

bool HoldsTemporaryOutput(const std::string& folder) {
    for (const auto& name : Names(folder))
        if (name.rfind(".tessaline-", 0) == 0) return true;
    return false;
}

// Long inputs made once: a TIFF of many small grey pages (each re-encoded
// through the temporary folder) and one of Group 4 pages passed through.
class CliInterruptedRun : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        fixtures_ = std::make_unique<ScratchDir>();
        std::vector<tess::test::TiffPage> grey(1500);
        for (size_t i = 0; i < grey.size(); ++i) {
            grey[i].kind = tess::test::PageKind::kGrey8;
            grey[i].compression = COMPRESSION_LZW;
            grey[i].seed = static_cast<int>(i);
        }
        ASSERT_TRUE(tess::test::WriteTiff(*fixtures_ / "long.tif", grey));
        std::vector<tess::test::TiffPage> fax(300);
        for (size_t i = 0; i < fax.size(); ++i) {
            fax[i].kind = tess::test::PageKind::kBilevel;
            fax[i].compression = COMPRESSION_CCITTFAX4;
            fax[i].width = 640;
            fax[i].height = 480;
            fax[i].seed = static_cast<int>(i);
        }
        ASSERT_TRUE(tess::test::WriteTiff(*fixtures_ / "fax.tif", fax));
    }
    static void TearDownTestSuite() { fixtures_.reset(); }
    static std::string Fixture(const std::string& name) { return *fixtures_ / name; }

    static std::unique_ptr<ScratchDir> fixtures_;
};

std::unique_ptr<ScratchDir> CliInterruptedRun::fixtures_;

}  // namespace

TEST_F(CliInterruptedRun, ASignalLeavesNothingAndTheOldPdfAsItWas) {
    struct Row {
        int sig;
        const char* rule;
        bool old_pdf;  // an older PDF already at the output
    };
    const Row rows[] = {
        {SIGINT, "0", true},   // the numbered name reserved for this run goes again
        {SIGTERM, "1", true},  // the old file is replaced only once the new one is whole
        {SIGHUP, "0", false},  // the reserved final name goes again
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(strsignal(row.sig));
        ScratchDir dir;
        fs::create_directories(dir / "out");
        fs::create_directories(dir / "tmp");
        std::string old;
        if (row.old_pdf) {
            WriteFile(dir / "out/all.pdf", MinimalPdf("old"));
            old = Sha256(dir / "out/all.pdf");
        }
        pid_t pid =
            Start(CliArgv(dir / "tmp", {"-#", row.rule, "-G", "jpeg", "-i", Fixture("long.tif"),
                                        "-o", dir / "out/all.pdf", "-L", "off"}));
        ASSERT_GT(pid, 0);
        // Interrupt once the output is being written.
        int status = 0;
        bool ended_early = false;
        for (int polls = 0; polls < 600000 && !HoldsTemporaryOutput(dir / "out"); ++polls) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                ended_early = true;
                break;
            }
            usleep(200);
        }
        ASSERT_FALSE(ended_early) << "the run ended before it could be interrupted";
        ASSERT_EQ(kill(pid, row.sig), 0);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 128 + row.sig);

        EXPECT_TRUE(fs::is_empty(dir / "tmp"));  // the private temporary folder went too
        if (row.old_pdf) {
            EXPECT_EQ(Names(dir / "out"), std::vector<std::string>{"all.pdf"});
            EXPECT_EQ(Sha256(dir / "out/all.pdf"), old);
        } else {
            EXPECT_TRUE(fs::is_empty(dir / "out"));
        }
    }
}

TEST_F(CliInterruptedRun, ASignalDuringAnAppendCutsTheFileBack) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        ScratchDir dir;
        fs::create_directories(dir / "out");
        fs::create_directories(dir / "tmp");
        WriteFile(dir / "out/all.pdf", MinimalPdf("old"));
        const std::string old = Sha256(dir / "out/all.pdf");
        const auto old_size = fs::file_size(dir / "out/all.pdf");
        pid_t pid = Start(CliArgv(dir / "tmp", {"-#", "2", "-G", "jpeg", "-i", Fixture("long.tif"),
                                                "-o", dir / "out/all.pdf", "-L", "off"}));
        ASSERT_GT(pid, 0);
        // Interrupt once pages have gone into the file.
        int status = 0;
        bool ended_early = false;
        for (int polls = 0; polls < 600000 && fs::file_size(dir / "out/all.pdf") == old_size;
             ++polls) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                ended_early = true;
                break;
            }
            usleep(200);
        }
        ASSERT_FALSE(ended_early) << "the run ended before it could be interrupted";
        ASSERT_EQ(kill(pid, sig), 0);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
        EXPECT_EQ(Names(dir / "out"), std::vector<std::string>{"all.pdf"});
        EXPECT_EQ(Sha256(dir / "out/all.pdf"), old);
        EXPECT_TRUE(fs::is_empty(dir / "tmp"));
    }
}

TEST_F(CliInterruptedRun, TheFileSizeLimitIsAWriteErrorNotADeath) {
    ScratchDir dir;
    fs::create_directories(dir / "out");
    fs::create_directories(dir / "tmp");
    WriteFile(dir / "out/all.pdf", MinimalPdf("old"));
    const std::string old = Sha256(dir / "out/all.pdf");
    ASSERT_GT(fs::file_size(Fixture("fax.tif")), 256u * 1024);  // the PDF cannot fit
    for (const char* rule : {"0", "1", "2"}) {
        SCOPED_TRACE(rule);
        std::vector<std::string> argv = {"prlimit", "--fsize=131072"};
        for (const auto& a : CliArgv(dir / "tmp", {"-#", rule, "-i", Fixture("fax.tif"), "-o",
                                                   dir / "out/all.pdf", "-L", dir / "run.log"}))
            argv.push_back(a);
        CommandResult r = RunCommand(argv);
        EXPECT_EQ(r.status, 2) << r.err;  // not killed by SIGXFSZ; no PDF written
        // Rule 2 appends to all.pdf, and cuts it back when a write fails.
        const std::string named = std::string(rule) == "0" ? "all001.pdf" : "all.pdf";
        EXPECT_NE(r.err.find((dir / ("out/" + named)) + ": cannot write: File too large\n"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(Names(dir / "out"), std::vector<std::string>{"all.pdf"});
        EXPECT_EQ(Sha256(dir / "out/all.pdf"), old);
        EXPECT_TRUE(fs::is_empty(dir / "tmp"));
        EXPECT_NE(tess::test::ReadFile(dir / "run.log").find("Status=False"), std::string::npos);
    }
}

TEST_F(CliInterruptedRun, InputsOfOneRunThatMeetAtOneNameAreAllKept) {
    ScratchDir dir;
    fs::create_directories(dir / "in/x");
    fs::create_directories(dir / "in/y");
    const std::string samples = std::string(TESSALINE_SOURCE_DIR) + "/samples/";
    fs::copy_file(samples + "photo.bmp", dir / "in/a.bmp");
    fs::copy_file(samples + "scan.tif", dir / "in/a.tif");
    fs::copy_file(samples + "photo.bmp", dir / "in/x/s.bmp");
    fs::copy_file(samples + "scan.tif", dir / "in/y/s.tif");
    WriteFile(dir / "in/a.pdf", MinimalPdf("an older run"));
    const std::string old = Sha256(dir / "in/a.pdf");

    // Beside the inputs: a.bmp replaces the old a.pdf, a.tif must not replace it.
    CommandResult r = RunCommand(CliArgv(
        dir.path(), {"-#", "1", "-i", dir / "in/a.bmp", "-i", dir / "in/a.tif", "-L", "off"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(Sha256(dir / "in/a.pdf"), old);
    // Two subfolders flattened into one output folder.
    r = RunCommand(CliArgv(dir.path(), {"-#", "1", "-%", "-i", dir / "in/x", "-i", dir / "in/y",
                                        "-o", dir / "out", "-L", "off"}));
    EXPECT_EQ(r.status, 0) << r.err;

    for (const char* first : {"in/a.pdf", "out/s.pdf"}) {
        SCOPED_TRACE(first);
        std::string base = dir / first;
        std::string numbered = base.substr(0, base.size() - 4) + "001.pdf";
        std::string kept = tess::test::TestPdfPath(std::string("cli-same-run-") +
                                                   fs::path(first).parent_path().string());
        fs::copy_file(base, kept, fs::copy_options::overwrite_existing);
        EXPECT_TRUE(PdfIsClean(kept));
        EXPECT_EQ(PdfPageCount(kept), 1);  // the BMP, first in order
        fs::copy_file(numbered, kept, fs::copy_options::overwrite_existing);
        EXPECT_TRUE(PdfIsClean(kept));
        EXPECT_EQ(PdfPageCount(kept), 3);  // the three-page scan
    }
}
