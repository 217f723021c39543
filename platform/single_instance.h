#pragma once
// One running copy of a program per user session: an exclusive flock on a lock
// file. The kernel drops the lock when its owner ends, however it ends, so a
// crashed copy never keeps a new one from starting.
#include <string>

namespace tess::platform {

// Where the lock of program `name` lives: "$XDG_RUNTIME_DIR/<name>.lock", or,
// when XDG_RUNTIME_DIR is unset or empty, "<temporary folder>/<name>-<uid>.lock".
std::string SingleInstanceLockPath(const std::string& name);

class SingleInstanceLock {
  public:
    SingleInstanceLock() = default;
    ~SingleInstanceLock();  // releases the lock
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    enum class Result {
        kAcquired,       // this is the only copy
        kHeldElsewhere,  // another running copy holds the lock
        kUnavailable,    // no lock file could be used; the caller runs without one
    };
    Result Acquire(const std::string& lock_path);

  private:
    int fd_ = -1;
};

// The base name of the running program file ("tessaline").
std::string ProgramBaseName();

}  // namespace tess::platform
