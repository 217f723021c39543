#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/paths.h"

namespace tess::platform {

std::string SingleInstanceLockPath(const std::string& name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime != '\0') return std::string(runtime) + "/" + name + ".lock";
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = (tmp != nullptr && *tmp == '/') ? tmp : "/tmp";
    return folder + "/" + name + "-" + std::to_string(::getuid()) + ".lock";
}

SingleInstanceLock::~SingleInstanceLock() {
    if (fd_ >= 0) ::close(fd_);
}

SingleInstanceLock::Result SingleInstanceLock::Acquire(const std::string& lock_path) {
    if (fd_ >= 0) return Result::kAcquired;
    // O_NOFOLLOW: in a shared temporary folder another user could plant a link.
    int fd =
        ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) return Result::kUnavailable;
    struct stat st {};
    // A file that is not ours (planted in /tmp) must not keep the program from running.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
        ::close(fd);
        return Result::kUnavailable;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        int err = errno;
        ::close(fd);
        return err == EWOULDBLOCK ? Result::kHeldElsewhere : Result::kUnavailable;
    }
    fd_ = fd;
    return Result::kAcquired;
}

std::string ProgramBaseName() {
    std::string file = ProgramFile();
    std::string base = file.substr(file.rfind('/') + 1);
    return base.empty() ? "tessaline" : base;
}

}  // namespace tess::platform
