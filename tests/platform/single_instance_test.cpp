#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/single_instance.h"
#include "support/run_command.h"

using namespace tess::platform;
using Result = SingleInstanceLock::Result;

TEST(SingleInstance, LockPathFollowsTheRuntimeFolder) {
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    std::string keep = saved ? saved : "";
    setenv("XDG_RUNTIME_DIR", "/run/user/42", 1);
    EXPECT_EQ(SingleInstanceLockPath("tessaline"), "/run/user/42/tessaline.lock");
    unsetenv("XDG_RUNTIME_DIR");
    std::string fallback = SingleInstanceLockPath("tessaline");
    EXPECT_NE(fallback.find("/tessaline-" + std::to_string(getuid()) + ".lock"), std::string::npos);
    if (saved) setenv("XDG_RUNTIME_DIR", keep.c_str(), 1);
}

TEST(SingleInstance, SecondHolderIsTurnedAwayUntilTheFirstEnds) {
    tess::test::ScratchDir dir;
    std::string path = dir / "prog.lock";
    {
        SingleInstanceLock first;
        ASSERT_EQ(first.Acquire(path), Result::kAcquired);
        SingleInstanceLock second;
        EXPECT_EQ(second.Acquire(path), Result::kHeldElsewhere);
    }
    SingleInstanceLock third;
    EXPECT_EQ(third.Acquire(path), Result::kAcquired);
}

TEST(SingleInstance, ADeadOwnersLockIsReleased) {
    tess::test::ScratchDir dir;
    std::string path = dir / "prog.lock";
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SingleInstanceLock lock;
        char ok = lock.Acquire(path) == Result::kAcquired ? 'y' : 'n';
        (void)!write(ready[1], &ok, 1);
        pause();  // killed by the parent while holding the lock
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    SingleInstanceLock mine;
    EXPECT_EQ(mine.Acquire(path), Result::kHeldElsewhere);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(mine.Acquire(path), Result::kAcquired);
    close(ready[0]);
    close(ready[1]);
}

TEST(SingleInstance, APlantedLinkIsNotFollowed) {
    tess::test::ScratchDir dir;
    std::string target = dir / "victim";
    tess::test::WriteFile(target, "keep");
    ASSERT_EQ(symlink(target.c_str(), (dir / "prog.lock").c_str()), 0);
    SingleInstanceLock lock;
    EXPECT_EQ(lock.Acquire(dir / "prog.lock"), Result::kUnavailable);
    EXPECT_EQ(tess::test::ReadFile(target), "keep");
}
