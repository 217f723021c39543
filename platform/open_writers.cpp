#include "platform/open_writers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace tess::platform {

WriterState FileWriterState(const std::string& path) {
    // Non-blocking: an open never waits on a lease that another process holds.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return errno == EWOULDBLOCK ? WriterState::kWriting : WriterState::kUnknown;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return WriterState::kUnknown;
    }
    // A writer that opens the file in the instant the lease is held makes the
    // kernel signal the holder: SIGURG, ignored by default, instead of SIGIO,
    // which would end the process. The writer's open waits only until the lease
    // is given back below.
    ::fcntl(fd, F_SETSIG, SIGURG);
    WriterState state = WriterState::kNone;
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) != 0) {
        state = errno == EAGAIN ? WriterState::kWriting : WriterState::kUnknown;
    } else {
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
    }
    ::close(fd);
    return state;
}

}  // namespace tess::platform
