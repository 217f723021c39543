#pragma once
// Locks (flock) on a file as other processes see them: one the test holds, as
// another run writing the file would, and the processes waiting for it.
#include <functional>
#include <string>

namespace tess::test {

// An exclusive lock on the file at `path` for as long as the object lives, taken
// through a descriptor of its own.
class HeldFileLock {
  public:
    explicit HeldFileLock(const std::string& path);
    ~HeldFileLock();
    HeldFileLock(const HeldFileLock&) = delete;
    HeldFileLock& operator=(const HeldFileLock&) = delete;
    bool held() const { return fd_ >= 0; }
    void Release();

  private:
    int fd_ = -1;
};

// Whether the lock on the file at `path` can be taken at once (it is then let go).
bool LockIsFree(const std::string& path);

// How many processes /proc/locks lists as waiting for a lock on the file at
// `path` (see WaitWhileRunning for waiting until a process is one of them); the
// threads of one process that wait count once.
int LockWaiters(const std::string& path);

// Runs `wait` in a thread of its own until that thread waits for the lock on the
// file at `path` that another holds, then runs `release`, which must let that
// lock go, and waits for the thread to end. Whether it waited: this process was
// listed as the file's one waiter before `wait` returned, or, for a wait that can
// be stopped, which tries for the lock in steps that /proc/locks never lists, it
// kept a descriptor of its own open on the file without returning.
bool WaitedForLock(const std::string& path, const std::function<void()>& wait,
                   const std::function<void()>& release);

// The same with the lock held by the test (HeldFileLock), as another run writing
// the file would hold it: once `wait` waits, `meanwhile` runs, then the lock is
// let go. False too when the lock could not be taken.
bool WaitedWhileHeld(const std::string& path, const std::function<void()>& wait,
                     const std::function<void()>& meanwhile);

// For a wait that can be stopped (platform::FileTurnStop), which tries for the
// lock in steps that /proc/locks does not list: with the lock held by the test,
// `wait` runs in a thread of its own until it waits for the lock (as
// WaitedForLock sees it), however long it works before; then `stop` runs, which
// must end that wait, and once `wait` has returned (or ten seconds have passed)
// `meanwhile` runs and the lock is let go.
struct StoppedWait {
    bool waited = false;  // `wait` waited for the lock before `stop`
    bool ended = false;   // it returned after `stop`, the lock still held
};
StoppedWait StoppedWhileHeld(const std::string& path, const std::function<void()>& wait,
                             const std::function<void()>& stop,
                             const std::function<void()>& meanwhile = {});

}  // namespace tess::test
