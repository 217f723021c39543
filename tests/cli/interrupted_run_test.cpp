// The built tessaline-cli ended by a signal or by the file-size limit in the
// middle of a run, and two inputs of one run that map to one output: no damaged
// or half-written file under a real name, no temporary file left anywhere, an
// older PDF at the output byte for byte as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "api/fixtures.h"
#include "fake_backend.h"
#include "support/pdf_check.h"
#include "support/qpdf_json.h"
#include "support/run_command.h"

using tess::test::CommandResult;
using tess::test::FolderNames;
using tess::test::MinimalPdf;
using tess::test::PdfIsClean;
using tess::test::PdfPageCount;
using tess::test::RunCommand;
using tess::test::ScratchDir;
using tess::test::Sha256;
using tess::test::StartProcess;
using tess::test::WaitWhileRunning;
using tess::test::WriteFile;
namespace fs = std::filesystem;

namespace {

const std::string kProgram = std::string(TESSALINE_BIN_DIR) + "/tessaline-cli";

// The program with its temporary folder under `tmp` and no display (env execs it
// in the same process, so its id is the program's).
std::vector<std::string> CliArgv(const std::string& tmp, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"env",           "-u",    "DISPLAY", "-u", "WAYLAND_DISPLAY",
                                     "TMPDIR=" + tmp, kProgram};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

// The folders of one run ("out", and "tmp" for its temporary folder) and, when
// asked, an older PDF at out/all.pdf; that PDF's sha256, or empty.
std::string PrepareRun(const ScratchDir& dir, bool old_pdf) {
    fs::create_directories(dir / "out");
    fs::create_directories(dir / "tmp");
    if (!old_pdf) return {};
    WriteFile(dir / "out/all.pdf", MinimalPdf("old"));
    return Sha256(dir / "out/all.pdf");
}

// The program under strace with `strace_args` (which hold it at a chosen
// system call), leak checks off: they cannot run under ptrace, and a run
// ended by a signal ends before them anyway.
std::vector<std::string> TracedCliArgv(const std::vector<std::string>& strace_args,
                                       const std::string& tmp,
                                       const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"strace", "-o", "/dev/null"};
    argv.insert(argv.end(), strace_args.begin(), strace_args.end());
    argv.push_back("--");
    std::vector<std::string> cli = CliArgv(tmp, args);
    cli.insert(std::find(cli.begin(), cli.end(), "TMPDIR=" + tmp),
               "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1");
    argv.insert(argv.end(), cli.begin(), cli.end());
    return argv;
}

// The process that strace (`tracer`) started; -1 when there is none yet.
pid_t TracedProcess(pid_t tracer) {
    const std::string t = std::to_string(tracer);
    const std::string children = tess::test::ReadFile("/proc/" + t + "/task/" + t + "/children");
    return children.empty() ? -1 : std::stoi(children);
}

// Sends `sig` to `target` and waits for `process` (the same, or the strace that
// runs it, which ends as it does): the run ended through its clean-up, with
// 128 + the signal number.
void EndWithSignal(pid_t target, pid_t process, int sig) {
    ASSERT_EQ(kill(target, sig), 0);
    int status = 0;
    ASSERT_EQ(waitpid(process, &status, 0), process);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
}

// Long inputs made once: a TIFF of many small grey pages (each re-encoded
// through the temporary folder) and one of Group 4 pages passed through.
class CliInterruptedRun : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        fixtures_ = std::make_unique<ScratchDir>();
        ASSERT_TRUE(tess::test::WriteTiff(*fixtures_ / "long.tif", tess::test::GreyLzwPages(1500)));
        ASSERT_TRUE(tess::test::WriteTiff(*fixtures_ / "medium.tif",
                                          tess::test::GreyLzwPages(kMediumPages)));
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

    static constexpr int kMediumPages = 150;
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
        {SIGINT, "0", true},   // no numbered name is taken before the file is whole
        {SIGTERM, "1", true},  // the old file is replaced only once the new one is whole
        {SIGHUP, "0", false},  // nor is the final name
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(strsignal(row.sig));
        ScratchDir dir;
        const std::string old = PrepareRun(dir, row.old_pdf);
        pid_t pid = StartProcess(
            CliArgv(dir / "tmp", {"-#", row.rule, "-G", "jpeg", "-i", Fixture("long.tif"), "-o",
                                  dir / "out/all.pdf", "-L", "off"}));
        ASSERT_GT(pid, 0);
        // Interrupt once the output is being written.
        int status = 0;
        ASSERT_TRUE(WaitWhileRunning(
            pid, [&] { return tess::test::ProcessHasFileOpenIn(pid, dir / "out"); }, status))
            << "the run ended before it could be interrupted";
        ASSERT_NO_FATAL_FAILURE(EndWithSignal(pid, pid, row.sig));

        EXPECT_TRUE(fs::is_empty(dir / "tmp"));  // the private temporary folder went too
        if (row.old_pdf) {
            EXPECT_EQ(FolderNames(dir / "out"), std::vector<std::string>{"all.pdf"});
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
        const std::string old = PrepareRun(dir, true);
        const auto old_size = fs::file_size(dir / "out/all.pdf");
        pid_t pid =
            StartProcess(CliArgv(dir / "tmp", {"-#", "2", "-G", "jpeg", "-i", Fixture("long.tif"),
                                               "-o", dir / "out/all.pdf", "-L", "off"}));
        ASSERT_GT(pid, 0);
        // Interrupt once pages have gone into the file.
        int status = 0;
        ASSERT_TRUE(WaitWhileRunning(
            pid, [&] { return fs::file_size(dir / "out/all.pdf") != old_size; }, status))
            << "the run ended before it could be interrupted";
        ASSERT_NO_FATAL_FAILURE(EndWithSignal(pid, pid, sig));
        EXPECT_EQ(FolderNames(dir / "out"), std::vector<std::string>{"all.pdf"});
        EXPECT_EQ(Sha256(dir / "out/all.pdf"), old);
        EXPECT_TRUE(fs::is_empty(dir / "tmp"));
    }
}

TEST_F(CliInterruptedRun, TheFileSizeLimitIsAWriteErrorNotADeath) {
    ScratchDir dir;
    const std::string old = PrepareRun(dir, true);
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
        EXPECT_EQ(FolderNames(dir / "out"), std::vector<std::string>{"all.pdf"});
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

// SIGKILL, which no handler sees (the out-of-memory killer, a container stopped
// hard), at moments spread over a whole run and beyond its end: the output
// folder holds the old PDF byte for byte or a complete new PDF, never an empty,
// partial or reserved file under any name.
TEST_F(CliInterruptedRun, AKillAtAnyMomentLeavesTheOldPdfOrAWholeNewOne) {
    struct Row {
        const char* what;
        const char* rule;
        bool old_pdf;
        const char* new_name;  // where a complete new PDF may appear
    };
    const Row rows[] = {
        {"new file", "0", false, "all.pdf"},
        {"numbered name", "0", true, "all001.pdf"},
        {"overwrite", "1", true, "all.pdf"},
    };
    auto argv = [](const ScratchDir& dir, const char* rule) {
        return CliArgv(dir / "tmp", {"-#", rule, "-G", "jpeg", "-i", Fixture("medium.tif"), "-o",
                                     dir / "out/all.pdf", "-L", "off"});
    };
    // How long a whole run takes here, so the kills fall before, during and
    // after the naming of the file.
    auto whole_run = std::chrono::steady_clock::duration{};
    {
        ScratchDir dir;
        fs::create_directories(dir / "out");
        fs::create_directories(dir / "tmp");
        auto start = std::chrono::steady_clock::now();
        CommandResult r = RunCommand(argv(dir, "0"));
        whole_run = std::chrono::steady_clock::now() - start;
        ASSERT_EQ(r.status, 0) << r.err;
    }
    constexpr int kMoments = 6;
    int complete_seen = 0, old_seen = 0;
    for (const auto& row : rows) {
        for (int moment = 1; moment <= kMoments; ++moment) {
            SCOPED_TRACE(std::string(row.what) + ", moment " + std::to_string(moment));
            ScratchDir dir;
            const std::string old = PrepareRun(dir, row.old_pdf);
            pid_t pid = StartProcess(argv(dir, row.rule));
            ASSERT_GT(pid, 0);
            // The last moment is after the run's own end, whenever that comes.
            if (moment < kMoments) {
                std::this_thread::sleep_for(whole_run * moment / kMoments);
                kill(pid, SIGKILL);
            }
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);

            bool old_kept = false, new_kept = false;
            for (const auto& name : FolderNames(dir / "out")) {
                const std::string path = dir / ("out/" + name);
                if (row.old_pdf && name == "all.pdf" && Sha256(path) == old) {
                    old_kept = true;
                    continue;
                }
                // Anything else must be a whole new PDF under its own name.
                EXPECT_EQ(name, row.new_name);
                ASSERT_GT(fs::file_size(path), 0u) << name;
                EXPECT_EQ(PdfPageCount(path), kMediumPages) << name;
                std::string kept = tess::test::TestPdfPath("cli-killed-run");
                fs::copy_file(path, kept, fs::copy_options::overwrite_existing);
                EXPECT_TRUE(PdfIsClean(kept)) << name;
                new_kept = true;
            }
            // Overwrite: one or the other; a numbered name: the old file always.
            if (row.old_pdf) {
                EXPECT_TRUE(old_kept || new_kept);
            }
            if (row.old_pdf && std::string(row.new_name) != "all.pdf") {
                EXPECT_TRUE(old_kept);
            }
            complete_seen += new_kept;
            old_seen += !new_kept;
        }
    }
    // The moments did fall on both sides of the naming.
    EXPECT_GT(complete_seen, 0);
    EXPECT_GT(old_seen, 0);
}

namespace {

// How an input changes while its pages are read: another file renamed over it,
// or the file rewritten where it lies with another of its size and its times put
// back (dd conv=notrunc and touch -r, cp -p, rsync --inplace -t), where only its
// change time moves.
enum class Change { kRenamedOver, kRewrittenInPlace };

struct ChangeRow {
    const char* name;
    Change how;
};

constexpr ChangeRow kChanges[] = {
    {"another file renamed over it", Change::kRenamedOver},
    {"rewritten in place, its times put back", Change::kRewrittenInPlace},
};

// in/a.tif (the medium fixture) and in/next.tif (the fax fixture), which takes its
// place while it is read; for a rewrite in place both end in zero bytes, which no
// reader looks at, to be of one size.
void PrepareChangingInput(const ScratchDir& dir, const std::string& medium, const std::string& fax,
                          Change how) {
    fs::create_directories(dir / "in");
    fs::copy_file(medium, dir / "in/a.tif");
    fs::copy_file(fax, dir / "in/next.tif");
    if (how != Change::kRewrittenInPlace) return;
    std::string a = tess::test::ReadFile(dir / "in/a.tif");
    std::string next = tess::test::ReadFile(dir / "in/next.tif");
    const size_t size = std::max(a.size(), next.size());
    a.resize(size, '\0');
    next.resize(size, '\0');
    WriteFile(dir / "in/a.tif", a);
    WriteFile(dir / "in/next.tif", next);
}

void ChangeInput(const ScratchDir& dir, Change how) {
    if (how == Change::kRenamedOver) {
        fs::rename(dir / "in/next.tif", dir / "in/a.tif");
    } else {
        ASSERT_TRUE(tess::test::RewriteInPlaceKeepingTimes(
            dir / "in/a.tif", tess::test::ReadFile(dir / "in/next.tif")));
    }
}

// Waits while run `pid` goes on until `moment` holds, and holds the run still there
// (SIGSTOP) until ResumeRun: a change made meanwhile falls inside its read of the
// input however busy the machine is, where a run left going could finish the input
// before a slow change of it was over. False when the run ended first.
bool HoldRunWhen(pid_t pid, const std::function<bool()>& moment, int& status) {
    return WaitWhileRunning(
        pid, [&] { return moment() && kill(pid, SIGSTOP) == 0; }, status);
}

void ResumeRun(pid_t pid) {
    kill(pid, SIGCONT);
}

}  // namespace

// An input that changes while its pages are read: none of its pages stays in the
// PDF (they may belong to two files), it is reported as failed, and the other
// inputs go in as usual.
TEST_F(CliInterruptedRun, AnInputReplacedWhileReadFailsAndLeavesNoPage) {
    for (const ChangeRow& row : kChanges) {
        SCOPED_TRACE(row.name);
        ScratchDir dir;
        fs::create_directories(dir / "out");
        fs::create_directories(dir / "tmp");
        PrepareChangingInput(dir, Fixture("medium.tif"), Fixture("fax.tif"), row.how);
        const std::string scan = std::string(TESSALINE_SOURCE_DIR) + "/samples/scan.tif";
        pid_t pid =
            StartProcess(CliArgv(dir / "tmp", {"-G", "jpeg", "-i", dir / "in/a.tif", "-i", scan,
                                               "-o", dir / "out/all.pdf", "-L", dir / "run.log"}),
                         nullptr, dir / "err.txt");
        ASSERT_GT(pid, 0);
        int status = 0;
        ASSERT_TRUE(HoldRunWhen(
            pid, [&] { return tess::test::ProcessHasFileOpenIn(pid, dir / "out"); }, status))
            << "the run ended before the input could be replaced";
        ChangeInput(dir, row.how);
        ResumeRun(pid);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);  // a PDF was written, an input left out
        const std::string log = tess::test::ReadFile(dir / "run.log");
        EXPECT_NE(log.find("Input=" + dir / "in/a.tif\r\nStatus=False\r\n"), std::string::npos)
            << log;
        EXPECT_NE(log.find("Input=" + scan + "\r\nStatus=Completed.\r\n"), std::string::npos)
            << log;
        // The reason is on standard error, with the file's name, before the summary.
        EXPECT_EQ(tess::test::ReadFile(dir / "err.txt"),
                  dir / "in/a.tif" +
                      ": The file changed while it was read\n"
                      "Tessaline Command Line: One or more file false\n");
        const std::string kept = tess::test::TestPdfPath("cli-input-replaced");
        fs::copy_file(dir / "out/all.pdf", kept, fs::copy_options::overwrite_existing);
        EXPECT_TRUE(PdfIsClean(kept));
        EXPECT_EQ(PdfPageCount(kept), 3);  // the scan's pages only
        // Nor any byte of them: no object is left that nothing names.
        EXPECT_EQ(tess::test::UnreferencedObjects(kept), std::vector<std::string>{});
    }
}

// The same input appended alone (-# 2): none of its pages stays, so nothing is
// appended; the old PDF is byte for byte as it was, and the run wrote no PDF.
TEST_F(CliInterruptedRun, AnAppendOfAnInputReplacedWhileReadLeavesTheOldPdf) {
    for (const ChangeRow& row : kChanges) {
        SCOPED_TRACE(row.name);
        ScratchDir dir;
        const std::string old = PrepareRun(dir, true);
        const auto old_size = fs::file_size(dir / "out/all.pdf");
        PrepareChangingInput(dir, Fixture("medium.tif"), Fixture("fax.tif"), row.how);
        pid_t pid =
            StartProcess(CliArgv(dir / "tmp", {"-#", "2", "-G", "jpeg", "-i", dir / "in/a.tif",
                                               "-o", dir / "out/all.pdf", "-L", "off"}),
                         nullptr, dir / "err.txt");
        ASSERT_GT(pid, 0);
        int status = 0;
        ASSERT_TRUE(HoldRunWhen(
            pid, [&] { return fs::file_size(dir / "out/all.pdf") != old_size; }, status))
            << "the run ended before the input could be replaced";
        ChangeInput(dir, row.how);
        ResumeRun(pid);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);  // no PDF was written
        EXPECT_EQ(Sha256(dir / "out/all.pdf"), old);
        EXPECT_EQ(tess::test::ReadFile(dir / "err.txt"),
                  dir / "in/a.tif" +
                      ": The file changed while it was read\n"
                      "Tessaline Command Line: False\n");
        EXPECT_TRUE(fs::is_empty(dir / "tmp"));
    }
}

// SIGKILL in the middle of an append leaves the old file with bytes after its old
// end; the log already holds its old size, and cutting the file back to it gives
// the old file byte for byte (what the README tells the user to do).
TEST_F(CliInterruptedRun, AKilledAppendIsCutBackToTheSizeTheLogRecorded) {
    ScratchDir dir;
    const std::string old = PrepareRun(dir, true);
    const auto old_size = fs::file_size(dir / "out/all.pdf");
    pid_t pid =
        StartProcess(CliArgv(dir / "tmp", {"-#", "2", "-G", "jpeg", "-i", Fixture("long.tif"), "-o",
                                           dir / "out/all.pdf", "-L", dir / "run.log"}));
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_TRUE(WaitWhileRunning(
        pid, [&] { return fs::file_size(dir / "out/all.pdf") != old_size; }, status))
        << "the run ended before it could be killed";
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_GT(fs::file_size(dir / "out/all.pdf"), old_size);

    const std::string log = tess::test::ReadFile(dir / "run.log");
    const std::string record = "Append=" + dir / "out/all.pdf" + " OldSize=";
    size_t at = log.find(record);
    ASSERT_NE(at, std::string::npos) << log;
    const auto recorded = std::stoull(log.substr(at + record.size()));
    EXPECT_EQ(recorded, old_size);
    ASSERT_EQ(RunCommand({"truncate", "-s", std::to_string(recorded), dir / "out/all.pdf"}).status,
              0);
    EXPECT_EQ(Sha256(dir / "out/all.pdf"), old);
}

// SIGKILL, which no clean-up sees, while pages are re-encoded through temporary
// files: the page temporaries had no name, and what the kill did leave (its empty
// private temporary folder; where the file system has no unnamed files, its page
// temporaries and the hidden file of the PDF it was writing) is gone after the
// next run in that folder, which converts as usual. A run beside a live one
// leaves the live one's folder and file alone.
TEST_F(CliInterruptedRun, WhatAKillLeavesIsRemovedByTheNextRun) {
    const std::string scan = std::string(TESSALINE_SOURCE_DIR) + "/samples/scan.tif";
    for (bool unnamed_files : {true, false}) {
        SCOPED_TRACE(unnamed_files ? "unnamed files" : "no unnamed files");
        ScratchDir dir;
        PrepareRun(dir, false);
        auto run = [&](const std::string& input, const std::string& output) {
            std::vector<std::string> argv =
                CliArgv(dir / "tmp", {"-G", "jpeg", "-i", input, "-o", dir / output, "-L", "off"});
            if (!unnamed_files) argv.insert(argv.begin(), TESSALINE_WITHOUT_UNNAMED_FILES);
            return argv;
        };
        pid_t pid = StartProcess(run(Fixture("long.tif"), "out/all.pdf"));
        ASSERT_GT(pid, 0);
        int status = 0;
        // Killed once it writes the PDF and holds a page temporary, named or not.
        auto page_temporary = [&] {
            for (const auto& name : FolderNames(dir / "tmp")) {
                const std::string folder = dir / ("tmp/" + name);
                std::error_code ec;
                if (!fs::is_empty(folder, ec) || tess::test::ProcessHasFileOpenIn(pid, folder))
                    return true;
            }
            return false;
        };
        ASSERT_TRUE(WaitWhileRunning(
            pid,
            [&] { return tess::test::ProcessHasFileOpenIn(pid, dir / "out") && page_temporary(); },
            status))
            << "the run ended before it could be killed";
        // Another run meanwhile leaves what the live one works in alone.
        const std::vector<std::string> live_tmp = FolderNames(dir / "tmp");
        const std::vector<std::string> live_out = FolderNames(dir / "out");
        CommandResult beside = RunCommand(run(scan, "out/beside.pdf"));
        EXPECT_EQ(beside.status, 0) << beside.err;
        EXPECT_EQ(FolderNames(dir / "tmp"), live_tmp);
        for (const auto& name : live_out) EXPECT_TRUE(fs::exists(dir / ("out/" + name))) << name;
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        fs::remove(dir / "out/beside.pdf");

        // What the kill left: a private folder, never holding a page temporary
        // where files can be made without a name; the hidden PDF where they cannot.
        const std::vector<std::string> left = FolderNames(dir / "tmp");
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(left[0].rfind("tessaline-", 0), 0u) << left[0];
        if (unnamed_files) {
            EXPECT_TRUE(fs::is_empty(dir / ("tmp/" + left[0])));
        }
        const std::vector<std::string> out = FolderNames(dir / "out");
        if (unnamed_files) {
            EXPECT_TRUE(out.empty());
        } else {
            ASSERT_EQ(out.size(), 1u);
            EXPECT_EQ(out[0].rfind(".tessaline-", 0), 0u) << out[0];
        }

        CommandResult next = RunCommand(run(scan, "out/next.pdf"));
        EXPECT_EQ(next.status, 0) << next.err;
        EXPECT_TRUE(fs::is_empty(dir / "tmp"));
        EXPECT_EQ(FolderNames(dir / "out"), std::vector<std::string>{"next.pdf"});
        const std::string kept = tess::test::TestPdfPath("cli-after-a-kill");
        fs::copy_file(dir / "out/next.pdf", kept, fs::copy_options::overwrite_existing);
        EXPECT_TRUE(PdfIsClean(kept));
        EXPECT_EQ(PdfPageCount(kept), 3);
    }
}

// A run that a signal ends after some of its inputs' PDFs were written still
// logs those inputs, with the records of a whole run; the input it was working
// on, whose PDF was removed, has none.
TEST_F(CliInterruptedRun, ASignalKeepsTheLogOfTheInputsWritten) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        ScratchDir dir;
        PrepareRun(dir, false);
        fs::create_directories(dir / "in");
        fs::copy_file(std::string(TESSALINE_SOURCE_DIR) + "/samples/scan.tif", dir / "in/a.tif");
        fs::copy_file(Fixture("long.tif"), dir / "in/b.tif");
        WriteFile(dir / "run.log", "an earlier run\r\n");
        pid_t pid = StartProcess(CliArgv(dir / "tmp", {"-G", "jpeg", "-i", dir / "in", "-o",
                                                       dir / "out", "-L", dir / "run.log"}));
        ASSERT_GT(pid, 0);
        int status = 0;
        ASSERT_TRUE(WaitWhileRunning(
            pid,
            [&] {
                return fs::exists(dir / "out/a.pdf") &&
                       tess::test::ProcessHasFileOpenIn(pid, dir / "out");
            },
            status))
            << "the run ended before it could be interrupted";
        ASSERT_NO_FATAL_FAILURE(EndWithSignal(pid, pid, sig));

        EXPECT_EQ(tess::test::ReadFile(dir / "run.log"),
                  "an earlier run\r\n[alder]\r\nCount=2\r\n[0000]\r\nInput=" + dir / "in/a.tif" +
                      "\r\nOutput=" + dir / "out/a.pdf" + "\r\nStatus=Completed\r\n");
        EXPECT_EQ(FolderNames(dir / "out"), std::vector<std::string>{"a.pdf"});
        EXPECT_TRUE(fs::is_empty(dir / "tmp"));
    }
}

// A signal in the moment after the PDF took its name, while its folder is flushed
// to the disk (strace holds that flush, the run's second fsync, for two
// seconds): the PDF stays, and the log holds its records, naming the file the
// pages went into.
TEST_F(CliInterruptedRun, APdfThatHasItsNameHasItsLogRecords) {
    const std::string scan = std::string(TESSALINE_SOURCE_DIR) + "/samples/scan.tif";
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        ScratchDir dir;
        const std::string old = PrepareRun(dir, true);
        pid_t tracer = StartProcess(TracedCliArgv(
            {"-e", "trace=fsync", "-e", "inject=fsync:delay_exit=2000000:when=2"}, dir / "tmp",
            {"-M", "-#", "0", "-i", scan, "-o", dir / "out/all.pdf", "-L", dir / "run.log"}));
        ASSERT_GT(tracer, 0);
        int status = 0;
        ASSERT_TRUE(WaitWhileRunning(
            tracer, [&] { return fs::exists(dir / "out/all001.pdf"); }, status))
            << "the run ended before its PDF was named";
        const pid_t run = TracedProcess(tracer);
        ASSERT_GT(run, 0);
        ASSERT_NO_FATAL_FAILURE(EndWithSignal(run, tracer, sig));

        EXPECT_EQ(tess::test::ReadFile(dir / "run.log"),
                  "[alder]\r\nCount=1\r\nOutput=" + dir / "out/all001.pdf" +
                      "\r\n[0000]\r\nInput=" + scan + "\r\nStatus=Completed.\r\n");
        EXPECT_EQ(FolderNames(dir / "out"), (std::vector<std::string>{"all.pdf", "all001.pdf"}));
        EXPECT_EQ(Sha256(dir / "out/all.pdf"), old);
        const std::string kept = tess::test::TestPdfPath("cli-named-before-a-signal");
        fs::copy_file(dir / "out/all001.pdf", kept, fs::copy_options::overwrite_existing);
        EXPECT_TRUE(PdfIsClean(kept));
        EXPECT_EQ(PdfPageCount(kept), 3);
    }
}

// SIGKILL in the moment after the private temporary folder was made, before the
// run held it (strace holds the run there for a few seconds): the next run of
// the same user removes what the kill left.
TEST_F(CliInterruptedRun, AFolderKilledAsItIsMadeIsRemovedByTheNextRun) {
    ScratchDir dir;
    PrepareRun(dir, false);
    pid_t tracer = StartProcess(TracedCliArgv(
        {"-e", "trace=mkdir,mkdirat", "-e", "inject=mkdir,mkdirat:delay_exit=5000000"}, dir / "tmp",
        {"-G", "jpeg", "-i", Fixture("medium.tif"), "-o", dir / "out/all.pdf", "-L", "off"}));
    ASSERT_GT(tracer, 0);
    int status = 0;
    ASSERT_TRUE(WaitWhileRunning(
        tracer, [&] { return !fs::is_empty(dir / "tmp"); }, status))
        << "the run ended before it made its temporary folder";
    const pid_t run = TracedProcess(tracer);
    ASSERT_GT(run, 0);
    ASSERT_EQ(kill(run, SIGKILL), 0);
    ASSERT_EQ(waitpid(tracer, &status, 0), tracer);
    const std::vector<std::string> left = FolderNames(dir / "tmp");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].rfind("tessaline-", 0), 0u) << left[0];

    const std::string scan = std::string(TESSALINE_SOURCE_DIR) + "/samples/scan.tif";
    CommandResult next =
        RunCommand(CliArgv(dir / "tmp", {"-i", scan, "-o", dir / "out/next.pdf", "-L", "off"}));
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_TRUE(fs::is_empty(dir / "tmp"));
    EXPECT_EQ(FolderNames(dir / "out"), std::vector<std::string>{"next.pdf"});
    const std::string kept = tess::test::TestPdfPath("cli-after-a-kill-at-the-folder");
    fs::copy_file(dir / "out/next.pdf", kept, fs::copy_options::overwrite_existing);
    EXPECT_TRUE(PdfIsClean(kept));
}
