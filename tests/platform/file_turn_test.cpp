// Turns on an existing file that runs write: a turn held by another open of the
// file (as another run holds it) is waited for, and a name that leads to another
// file once it comes is followed; within the process a turn is never waited for.
#include "platform/file_turn.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "platform/new_output_file.h"
#include "support/file_locks.h"
#include "support/run_command.h"

using tess::platform::FileTurn;
using tess::platform::NewOutputFile;
using tess::test::ReadFile;
using tess::test::ScratchDir;
using tess::test::WaitedWhileHeld;
using tess::test::WriteFile;
namespace fs = std::filesystem;

// Two turns of this process on one file, through its name or another: the second
// is refused at once; once the first is given up it is taken.
TEST(FileTurn, OneProcessNeverWaitsForItself) {
    ScratchDir dir;
    WriteFile(dir / "a.pdf", "old");
    fs::create_hard_link(dir / "a.pdf", dir / "b.pdf");
    FileTurn first;
    ASSERT_EQ(first.TakeOnPath(dir / "a.pdf"), FileTurn::Result::kTaken);
    EXPECT_TRUE(first.has_file());
    for (const std::string& name : {dir / "a.pdf", dir / "b.pdf"}) {
        FileTurn second;
        EXPECT_EQ(second.TakeOnPath(name), FileTurn::Result::kBusyHere) << name;
        EXPECT_FALSE(second.has_file());
    }
    first.Release();
    FileTurn again;
    EXPECT_EQ(again.TakeOnPath(dir / "b.pdf"), FileTurn::Result::kTaken);
    // Nothing under a name: nothing to wait for.
    FileTurn none;
    EXPECT_EQ(none.TakeOnPath(dir / "missing.pdf"), FileTurn::Result::kTaken);
    EXPECT_FALSE(none.has_file());
}

// A turn waited for while the file is replaced is taken on the replacement.
TEST(FileTurn, AWaitFollowsTheNameToTheFileThatReplacedIt) {
    ScratchDir dir;
    const std::string path = dir / "a.pdf";
    WriteFile(path, "old");
    FileTurn turn;
    FileTurn::Result result = FileTurn::Result::kFailed;
    EXPECT_TRUE(WaitedWhileHeld(
        path, [&] { result = turn.TakeOnPath(path); },
        [&] {
            WriteFile(dir / "new.pdf", "new");
            fs::rename(dir / "new.pdf", path);
        }));
    EXPECT_EQ(result, FileTurn::Result::kTaken);
    EXPECT_TRUE(turn.StillNamedBy(path));

    // Taken on the open file itself, the caller is told to open the name again.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    turn.Release();
    FileTurn on_fd;
    EXPECT_TRUE(WaitedWhileHeld(
        path, [&] { result = on_fd.Take(fd, path); },
        [&] {
            WriteFile(dir / "newer.pdf", "newer");
            fs::rename(dir / "newer.pdf", path);
        }));
    ::close(fd);
    EXPECT_EQ(result, FileTurn::Result::kMoved);
    EXPECT_FALSE(on_fd.has_file());
}

// A replacement waits for the run writing the old file, and replaces it after.
TEST(FileTurn, AReplacementWaitsForTheRunWritingTheOldFile) {
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed" : "hidden");
        ScratchDir dir;
        const std::string path = dir / "a.pdf";
        WriteFile(path, "old");
        NewOutputFile file;
        ASSERT_TRUE(file.Create(dir.path(), unnamed));
        WriteFile(file.write_path(), "new");
        bool named = false;
        std::string while_waiting;
        EXPECT_TRUE(WaitedWhileHeld(
            path, [&] { named = file.NameReplacing(path); },
            [&] { while_waiting = ReadFile(path); }));
        EXPECT_EQ(while_waiting, "old");
        EXPECT_TRUE(named);
        EXPECT_EQ(ReadFile(path), "new");
    }
}

// A wait that can be stopped waits while the other run holds the file, and ends
// without a turn once the stop answers true, the file still held, which the stop
// tells; a turn nobody holds is taken at once all the same, whatever the stop.
TEST(FileTurn, AStoppableWaitEndsWhenStopped) {
    ScratchDir dir;
    const std::string path = dir / "a.pdf";
    WriteFile(path, "old");
    std::atomic<bool> stop{true};
    {
        tess::platform::FileTurnStop wait_stop([&] { return stop.load(); });
        FileTurn free_turn;
        EXPECT_EQ(free_turn.TakeOnPath(path), FileTurn::Result::kTaken);
        EXPECT_TRUE(free_turn.has_file());
        EXPECT_FALSE(wait_stop.ended_a_wait());
    }
    stop = false;

    FileTurn turn;
    FileTurn::Result result = FileTurn::Result::kTaken;
    bool ended_by_stop = false;
    const tess::test::StoppedWait wait = tess::test::StoppedWhileHeld(
        path,
        [&] {
            tess::platform::FileTurnStop wait_stop([&] { return stop.load(); });
            result = turn.TakeOnPath(path);
            ended_by_stop = wait_stop.ended_a_wait();
        },
        [&] { stop = true; });
    EXPECT_TRUE(wait.waited) << "it did not wait for the run holding the file";
    EXPECT_TRUE(wait.ended) << "the stop did not end the wait";
    EXPECT_EQ(result, FileTurn::Result::kStopped);
    EXPECT_TRUE(ended_by_stop);
    EXPECT_FALSE(turn.has_file());
    EXPECT_STREQ(tess::platform::FileTurnRefusal(result),
                 "stopped while another run was writing it");
    // Once let go, the file is free for the next turn.
    FileTurn next;
    EXPECT_EQ(next.TakeOnPath(path), FileTurn::Result::kTaken);
}
