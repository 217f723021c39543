// The cleanup registry: its actions, the signals that run them, the exit code
// they end with, a signal held off during a CleanupHold, and SIGXFSZ ignored.
// Signals are raised in forked children so the test process itself goes on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/termination_cleanup.h"
#include "support/run_command.h"

using namespace tess::platform;
using tess::test::ReadFile;
using tess::test::ScratchDir;
using tess::test::WriteFile;
namespace fs = std::filesystem;

namespace {

// Runs `body` in a child process; its exit code, or -1 when a signal killed it.
int InChild(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    return tess::test::WaitForExit(pid);
}

}  // namespace

TEST(TerminationCleanup, ActionsRemoveTruncateAndEmptyAFolder) {
    ScratchDir dir;
    WriteFile(dir / "partial.pdf", "half a file");
    WriteFile(dir / "appended.pdf", "old bytes|new bytes");
    fs::create_directories(dir / "tmp/nested/deeper");
    for (const char* f : {"tmp/a", "tmp/.hidden", "tmp/nested/b", "tmp/nested/deeper/c"})
        WriteFile(dir / f, "x");
    WriteFile(dir / "kept.pdf", "finished");
    WriteFile(dir / "also-kept.pdf", "finished");

    ScopedCleanup partial = ScopedCleanup::RemoveFile(dir / "partial.pdf");
    ScopedCleanup appended = ScopedCleanup::TruncateFile(dir / "appended.pdf", 9);
    ScopedCleanup folder = ScopedCleanup::RemoveFolder(dir / "tmp");
    ScopedCleanup dismissed = ScopedCleanup::RemoveFile(dir / "kept.pdf");
    dismissed.Dismiss();
    { ScopedCleanup gone = ScopedCleanup::RemoveFile(dir / "also-kept.pdf"); }
    ScopedCleanup moved = ScopedCleanup::RemoveFile(dir / "missing.pdf");
    ScopedCleanup target = std::move(moved);
    EXPECT_FALSE(moved.active());
    EXPECT_TRUE(target.active());

    RunTerminationCleanupForTest();
    EXPECT_FALSE(fs::exists(dir / "partial.pdf"));
    EXPECT_EQ(ReadFile(dir / "appended.pdf"), "old bytes");
    EXPECT_FALSE(fs::exists(dir / "tmp"));
    EXPECT_TRUE(fs::exists(dir / "kept.pdf"));
    EXPECT_TRUE(fs::exists(dir / "also-kept.pdf"));
}

TEST(TerminationCleanup, TruncationNeverFollowsALinkNorCreatesAFile) {
    ScratchDir dir;
    WriteFile(dir / "elsewhere.pdf", "not ours to cut");
    fs::create_symlink(dir / "elsewhere.pdf", dir / "link.pdf");
    ScopedCleanup link = ScopedCleanup::TruncateFile(dir / "link.pdf", 0);
    ScopedCleanup missing = ScopedCleanup::TruncateFile(dir / "missing.pdf", 0);
    RunTerminationCleanupForTest();
    EXPECT_EQ(ReadFile(dir / "elsewhere.pdf"), "not ours to cut");
    EXPECT_FALSE(fs::exists(dir / "missing.pdf"));
}

TEST(TerminationCleanup, EachSignalCleansUpAndExitsWith128PlusIt) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        ScratchDir dir;
        WriteFile(dir / "partial.pdf", "half");
        fs::create_directories(dir / "tmp");
        WriteFile(dir / "tmp/page.jpg", "x");
        int code = InChild([&] {
            InstallTerminationCleanup();
            ScopedCleanup partial = ScopedCleanup::RemoveFile(dir / "partial.pdf");
            ScopedCleanup folder = ScopedCleanup::RemoveFolder(dir / "tmp");
            raise(sig);
            return 0;  // not reached
        });
        EXPECT_EQ(code, 128 + sig);
        EXPECT_TRUE(fs::is_empty(dir.path()));
    }
}

TEST(TerminationCleanup, AnEndWithoutASignalCleansUpTheSameWay) {
    ScratchDir dir;
    WriteFile(dir / "appended.pdf", "old|new");
    fs::create_directories(dir / "tmp");
    int code = InChild([&]() -> int {
        ScopedCleanup cut = ScopedCleanup::TruncateFile(dir / "appended.pdf", 3);
        ScopedCleanup folder = ScopedCleanup::RemoveFolder(dir / "tmp");
        EndWithTerminationCleanup(5);
    });
    EXPECT_EQ(code, 5);
    EXPECT_EQ(ReadFile(dir / "appended.pdf"), "old");
    EXPECT_FALSE(fs::exists(dir / "tmp"));
}

TEST(TerminationCleanup, OtherThreadsWriteNothingOnceTheCleanupRuns) {
    // Writers that go on appending and making files while the signal comes: what
    // they did is undone all the same, and nothing lands after the clean-up.
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE(run);
        ScratchDir dir;
        WriteFile(dir / "appended.pdf", "old");
        fs::create_directories(dir / "tmp");
        int code = InChild([&]() -> int {
            InstallTerminationCleanup();
            ScopedCleanup cut = ScopedCleanup::TruncateFile(dir / "appended.pdf", 3);
            ScopedCleanup folder = ScopedCleanup::RemoveFolder(dir / "tmp");
            std::vector<std::thread> writers;
            for (int w = 0; w < 4; ++w) {
                writers.emplace_back([&, w] {
                    int fd = open((dir / "appended.pdf").c_str(), O_WRONLY | O_APPEND);
                    for (int i = 0;; ++i) {
                        if (write(fd, "new bytes", 9) != 9) return;
                        std::string name =
                            dir / ("tmp/" + std::to_string(w) + "-" + std::to_string(i % 50));
                        close(open(name.c_str(), O_WRONLY | O_CREAT, 0600));
                    }
                });
            }
            usleep(2000 + 500 * run);
            raise(SIGTERM);
            for (auto& t : writers) t.join();  // not reached
            return 0;
        });
        EXPECT_EQ(code, 128 + SIGTERM);
        EXPECT_EQ(ReadFile(dir / "appended.pdf"), "old");
        EXPECT_FALSE(fs::exists(dir / "tmp"));
    }
}

TEST(TerminationCleanup, AForkedChildNeverUndoesItsParentsWork) {
    ScratchDir dir;
    WriteFile(dir / "parent.pdf", "being written");
    ScopedCleanup parents = ScopedCleanup::RemoveFile(dir / "parent.pdf");
    int code = InChild([&] {
        InstallTerminationCleanup();
        raise(SIGTERM);
        return 0;  // not reached
    });
    EXPECT_EQ(code, 128 + SIGTERM);
    EXPECT_EQ(ReadFile(dir / "parent.pdf"), "being written");
}

TEST(TerminationCleanup, ASignalWaitsForTheHoldToEnd) {
    ScratchDir dir;
    const std::string reached = dir / "reached";
    int code = InChild([&] {
        InstallTerminationCleanup();
        ScopedCleanup file;
        {
            CleanupHold hold;
            WriteFile(dir / "output.pdf", "complete");
            file = ScopedCleanup::RemoveFile(dir / "output.pdf");
            raise(SIGTERM);
            // Still running: the signal waits until the hold ends.
            WriteFile(reached, "yes");
            file.Dismiss();  // the output is finished and kept
        }
        return 0;  // not reached: the signal is handled as the hold ends
    });
    EXPECT_EQ(code, 128 + SIGTERM);
    EXPECT_TRUE(fs::exists(reached));
    EXPECT_EQ(ReadFile(dir / "output.pdf"), "complete");
}

TEST(TerminationCleanup, ASignalIgnoredAtStartStaysIgnored) {
    // As under nohup: a hang-up must not end the run.
    int code = InChild([] {
        signal(SIGHUP, SIG_IGN);
        InstallTerminationCleanup();
        raise(SIGHUP);
        return 7;
    });
    EXPECT_EQ(code, 7);
}

TEST(TerminationCleanup, AWriteBeyondTheFileSizeLimitFailsInsteadOfKilling) {
    ScratchDir dir;
    const std::string path = dir / "big.bin";
    int code = InChild([&] {
        InstallTerminationCleanup();
        struct rlimit limit {
            4096, 4096
        };
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
        FILE* f = fopen(path.c_str(), "wb");
        if (f == nullptr) return 11;
        std::string block(1024, 'x');
        int failed_errno = 0;
        for (int i = 0; i < 16 && failed_errno == 0; ++i) {
            if (fwrite(block.data(), 1, block.size(), f) != block.size() || fflush(f) != 0)
                failed_errno = errno;
        }
        fclose(f);
        return failed_errno == EFBIG ? 0 : 12;
    });
    EXPECT_EQ(code, 0);
}

// Records that must outlive an ended run: appended once, to the file last named,
// after whatever the file already held; nothing once dismissed; by a signal and
// by an end without one alike.
TEST(TerminationCleanup, TextIsAppendedToTheFileLastNamed) {
    struct Row {
        const char* name;
        bool signal;     // SIGTERM, else an end without a signal (the session's)
        bool dismissed;  // the run wrote its log itself
    };
    const Row rows[] = {
        {"signal", true, false}, {"session end", false, false}, {"dismissed", true, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchDir dir;
        WriteFile(dir / "today.log", "earlier run\r\n");
        int code = InChild([&]() -> int {
            InstallTerminationCleanup();
            ScopedCleanup log = ScopedCleanup::AppendText();
            log.AddText(dir / "yesterday.log", "[Input]: a.tif\r\n");
            log.AddText(dir / "today.log", "[State]: Succeed\r\n");
            ScopedCleanup other = ScopedCleanup::RemoveFile(dir / "partial.pdf");
            other.AddText(dir / "today.log", "never written\r\n");  // not a text action
            if (row.dismissed) log.Dismiss();
            if (!row.signal) EndWithTerminationCleanup(1);
            raise(SIGTERM);
            return 0;  // not reached
        });
        EXPECT_EQ(code, row.signal ? 128 + SIGTERM : 1);
        EXPECT_EQ(ReadFile(dir / "today.log"),
                  row.dismissed ? "earlier run\r\n"
                                : "earlier run\r\n[Input]: a.tif\r\n[State]: Succeed\r\n");
        EXPECT_FALSE(fs::exists(dir / "yesterday.log"));
    }
}
