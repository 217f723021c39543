// Runs of the built tessaline-cli that write one existing PDF at the same time:
// appends and a replacement take turns on it, so the file stays whole and every
// run that says "Completed" wrote its pages into the file under that name. The
// test holds the file's lock as another run would, so that the runs meet there.
#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "api/fixtures.h"
#include "fake_backend.h"
#include "support/file_locks.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

using tess::test::HeldFileLock;
using tess::test::KeptPdfIsWhole;
using tess::test::LockWaiters;
using tess::test::MinimalPdf;
using tess::test::ReadFile;
using tess::test::ScratchDir;
using tess::test::Sha256;
using tess::test::StartProcess;
using tess::test::WaitForExit;
using tess::test::WaitWhileRunning;
using tess::test::WriteFile;
namespace fs = std::filesystem;

namespace {

const std::string kProgram = std::string(TESSALINE_BIN_DIR) + "/tessaline-cli";

// One run writing into `out` by rule `rule` (-#), its log and standard error
// beside it under `name`; its process id.
pid_t StartRun(const ScratchDir& dir, const std::string& name, const std::string& rule,
               const std::string& input, const std::string& out) {
    return StartProcess({"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", kProgram, "-M", "-#",
                         rule, "-i", input, "-o", out, "-L", dir / (name + ".log")},
                        nullptr, dir / (name + ".err"));
}

// The old size an append's log recorded for `pdf`, or -1.
int64_t RecordedOldSize(const std::string& log, const std::string& pdf) {
    const std::string record = "Append=" + pdf + " OldSize=";
    const size_t at = log.find(record);
    return at == std::string::npos ? -1 : std::stoll(log.substr(at + record.size()));
}

// Each test: out.pdf, a one-page PDF, which the test holds busy as another run
// writing it would, until it lets the runs have their turns.
class CliSharedOutput : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        fixtures_ = std::make_unique<ScratchDir>();
        std::vector<tess::test::TiffPage> pages(2);
        for (size_t i = 0; i < pages.size(); ++i) {
            pages[i].compression = COMPRESSION_CCITTFAX4;
            pages[i].seed = static_cast<int>(i);
        }
        ASSERT_TRUE(tess::test::WriteTiff(*fixtures_ / "two.tif", pages));
        ASSERT_TRUE(tess::test::WriteTiff(*fixtures_ / "one.tif", {pages[0]}));
    }
    static void TearDownTestSuite() { fixtures_.reset(); }
    static std::string Fixture(const std::string& name) { return *fixtures_ / name; }

    void SetUp() override {
        WriteFile(out, MinimalPdf("old"));
        old_size = static_cast<int64_t>(fs::file_size(out));
        busy = std::make_unique<HeldFileLock>(out);
        ASSERT_TRUE(busy->held());
    }

    // Starts a run and waits until it is the `waiters`-th to wait for the file;
    // false when it ended without waiting.
    bool StartWaitingRun(const std::string& name, const std::string& rule, const std::string& input,
                         int waiters, pid_t* pid) const {
        *pid = StartRun(dir, name, rule, input, out);
        int status = 0;
        return *pid > 0 && WaitWhileRunning(
                               *pid, [&] { return LockWaiters(out) >= waiters; }, status);
    }

    static std::unique_ptr<ScratchDir> fixtures_;
    ScratchDir dir;
    const std::string out = dir / "out.pdf";
    int64_t old_size = 0;
    std::unique_ptr<HeldFileLock> busy;
};

std::unique_ptr<ScratchDir> CliSharedOutput::fixtures_;

}  // namespace

// Eight appends of two pages started while the file is busy: each waits for its
// turn, reads the file's end as the run before left it, and logs that size. The
// file ends with all sixteen pages, and cut back to any logged size it is the
// whole PDF that the run logging it began with.
TEST_F(CliSharedOutput, EightAppendsAtOnceEachAppendToTheFileTheLastOneLeft) {
    constexpr int kRuns = 8;
    std::vector<pid_t> runs(kRuns);
    for (int i = 0; i < kRuns; ++i)
        ASSERT_TRUE(StartWaitingRun("run" + std::to_string(i), "2", Fixture("two.tif"), i + 1,
                                    &runs[static_cast<size_t>(i)]))
            << "run " << i << " ended without waiting for its turn on the file";
    busy->Release();

    std::vector<int64_t> sizes;
    for (int i = 0; i < kRuns; ++i) {
        SCOPED_TRACE(i);
        const std::string name = dir / ("run" + std::to_string(i));
        EXPECT_EQ(WaitForExit(runs[static_cast<size_t>(i)]), 0);
        EXPECT_EQ(ReadFile(name + ".err"), "");
        const std::string log = ReadFile(name + ".log");
        EXPECT_NE(log.find("Status=Completed"), std::string::npos) << log;
        sizes.push_back(RecordedOldSize(log, out));
    }
    const std::string pdf = ReadFile(out);
    EXPECT_TRUE(KeptPdfIsWhole(pdf, "cli-eight-appends", 1 + 2 * kRuns));
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes.front(), old_size);
    EXPECT_EQ(std::adjacent_find(sizes.begin(), sizes.end()), sizes.end())
        << "two runs began at one end";
    for (int i = 1; i < kRuns; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(
            KeptPdfIsWhole(pdf.substr(0, static_cast<size_t>(sizes[static_cast<size_t>(i)])),
                           "cli-eight-appends-" + std::to_string(i), 1 + 2 * i));
    }
}

// An append that waits while the file is replaced (a run with -# 1 renames its
// new PDF over the name) appends to the new file, not to the old one that no
// longer has the name: that one stays byte for byte as it was.
TEST_F(CliSharedOutput, AnAppendWaitingWhileTheFileIsReplacedAppendsToTheNewFile) {
    fs::create_hard_link(out, dir / "old-file.pdf");
    const std::string old_sha = Sha256(out);
    pid_t run = 0;
    ASSERT_TRUE(StartWaitingRun("append", "2", Fixture("two.tif"), 1, &run))
        << "the append ended without waiting for its turn on the file";
    const std::string replacement = MinimalPdf("new");
    WriteFile(dir / "new.pdf", replacement);
    fs::rename(dir / "new.pdf", out);
    busy->Release();

    EXPECT_EQ(WaitForExit(run), 0);
    EXPECT_EQ(ReadFile(dir / "append.err"), "");
    EXPECT_EQ(RecordedOldSize(ReadFile(dir / "append.log"), out),
              static_cast<int64_t>(replacement.size()));
    EXPECT_EQ(Sha256(dir / "old-file.pdf"), old_sha);
    const std::string pdf = ReadFile(out);
    EXPECT_EQ(pdf.compare(0, replacement.size(), replacement), 0);
    EXPECT_TRUE(KeptPdfIsWhole(pdf, "cli-append-to-replaced", 3));
}

// An overwrite (-# 1) and an append (-# 2) of one file, both waiting for it:
// whichever goes first, the other goes after it. The append either went into
// the old file before it was replaced, or into the replacement: the file under
// the name is whole, with the overwrite's two pages and, in the second case, the
// append's page after them.
TEST_F(CliSharedOutput, AnOverwriteAndAnAppendTakeTurns) {
    pid_t overwrite = 0, append = 0;
    ASSERT_TRUE(StartWaitingRun("overwrite", "1", Fixture("two.tif"), 1, &overwrite))
        << "the overwrite replaced the file without waiting for its turn";
    ASSERT_TRUE(StartWaitingRun("append", "2", Fixture("one.tif"), 2, &append))
        << "the append ended without waiting for its turn on the file";
    busy->Release();

    EXPECT_EQ(WaitForExit(overwrite), 0);
    EXPECT_EQ(WaitForExit(append), 0);
    EXPECT_EQ(ReadFile(dir / "overwrite.err"), "");
    EXPECT_EQ(ReadFile(dir / "append.err"), "");
    const std::string pdf = ReadFile(out);
    const int64_t began_at = RecordedOldSize(ReadFile(dir / "append.log"), out);
    if (began_at == old_size) {
        // The append went first, into the old file; the overwrite replaced it.
        EXPECT_TRUE(KeptPdfIsWhole(pdf, "cli-overwrite-after-append", 2));
    } else {
        // The overwrite went first; the append went into its file.
        EXPECT_TRUE(KeptPdfIsWhole(pdf, "cli-append-after-overwrite", 3));
        EXPECT_TRUE(KeptPdfIsWhole(pdf.substr(0, static_cast<size_t>(began_at)),
                                   "cli-overwrite-before-append", 2));
    }
}
