#include "support/file_locks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

namespace tess::test {

HeldFileLock::HeldFileLock(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) Release();
}

HeldFileLock::~HeldFileLock() {
    Release();
}

void HeldFileLock::Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool LockIsFree(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

int LockWaiters(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    // /proc/locks names a file as "major:minor:inode", the first two in hexadecimal.
    char id[64];
    std::snprintf(id, sizeof id, " %02x:%02x:%llu ", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    // The kernel lists the locks while other processes take and let go of theirs,
    // and a listing made meanwhile can show a waiter twice or not at all. Waiters
    // are told apart by their process ids, gathered from two listings.
    std::set<std::string> waiting;
    for (int listing = 0; listing < 2; ++listing) {
        std::ifstream locks("/proc/locks");
        for (std::string line; std::getline(locks, line);) {
            const size_t at = line.find(id);
            if (line.find(" -> ") == std::string::npos || at == std::string::npos) continue;
            // "N: -> FLOCK  ADVISORY  WRITE PID MAJ:MIN:INODE ...": the pid ends
            // where the file's id begins.
            const size_t pid = line.rfind(' ', at - 1);
            waiting.insert(line.substr(pid + 1, at - pid - 1));
        }
    }
    return static_cast<int>(waiting.size());
}

namespace {

// How many descriptors of this process are open on the file at `path`.
int DescriptorsOn(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    int count = 0;
    std::error_code error;
    // A descriptor closed while the folder is read is not counted.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        struct stat open {};
        if (::stat(entry.path().c_str(), &open) == 0 && open.st_dev == st.st_dev &&
            open.st_ino == st.st_ino)
            ++count;
    }
    return count;
}

// Waits until a thread of this process that has not set `done` waits for the
// lock on the file at `path`, which another holds, and tells whether it does:
// this process is listed as the file's one waiter, or, as a wait that can be
// stopped tries for the lock in steps that /proc/locks never lists, a descriptor
// on the file that this process did not have (`held_before` of them) is still
// open a tenth of a second later. A turn is taken through such a descriptor.
bool WaitsForLock(const std::string& path, int held_before, const std::atomic<bool>& done) {
    auto holds = [&] { return DescriptorsOn(path) > held_before; };
    bool waits = false;
    for (int i = 0; i < 12000 && !done && !waits; ++i) {
        if (LockWaiters(path) == 1) {
            waits = true;
        } else if (holds()) {
            usleep(100000);
            waits = holds();
        } else {
            usleep(10000);
        }
    }
    return waits && !done;
}

}  // namespace

bool WaitedForLock(const std::string& path, const std::function<void()>& wait,
                   const std::function<void()>& release) {
    const int held_before = DescriptorsOn(path);
    std::atomic<bool> done{false};
    std::thread waiting([&] {
        wait();
        done = true;
    });
    const bool waited = WaitsForLock(path, held_before, done);
    release();
    waiting.join();
    return waited;
}

bool WaitedWhileHeld(const std::string& path, const std::function<void()>& wait,
                     const std::function<void()>& meanwhile) {
    HeldFileLock busy(path);
    if (!busy.held()) return false;
    return WaitedForLock(path, wait, [&] {
        meanwhile();
        busy.Release();
    });
}

StoppedWait StoppedWhileHeld(const std::string& path, const std::function<void()>& wait,
                             const std::function<void()>& stop,
                             const std::function<void()>& meanwhile) {
    StoppedWait result;
    HeldFileLock busy(path);
    if (!busy.held()) return result;
    const int held_before = DescriptorsOn(path);
    std::atomic<bool> done{false};
    std::thread waiting([&] {
        wait();
        done = true;
    });
    result.waited = WaitsForLock(path, held_before, done);
    stop();
    for (int i = 0; i < 1000 && !done; ++i) usleep(10000);
    result.ended = done;
    if (meanwhile) meanwhile();
    busy.Release();
    waiting.join();
    return result;
}

}  // namespace tess::test
