#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace tess::platform {

namespace {

// How much is written between two hand-overs of the file's new bytes to the disk.
constexpr int64_t kWritebackStep = int64_t{4} << 20;

}  // namespace

int OpenUnnamedFile(const std::string& folder, int mode, std::string& link) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC,
                    static_cast<mode_t>(mode));
    if (fd < 0) return -1;
    std::string path = "/proc/self/fd/" + std::to_string(fd);
    // Without /proc the file could not be opened again by its path.
    if (::access(path.c_str(), W_OK) != 0) {
        ::close(fd);
        return -1;
    }
    link = std::move(path);
    return fd;
}

OutputFile::~OutputFile() {
    if (fd_ >= 0 && !is_stdout_) ::close(fd_);
}

int OpenEmptiedForWriting(const std::string& path, bool readable) {
    // An empty file (above all a temporary file just made) is not truncated: on
    // ext4 truncating a file to nothing makes its close start writing it out, and
    // deleting it soon after then waits for that write.
    int fd = ::open(path.c_str(), (readable ? O_RDWR : O_WRONLY) | O_CREAT | O_CLOEXEC, 0666);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
        ::ftruncate(fd, 0) != 0) {
        const int error = errno;  // the reason, not the close's
        ::close(fd);
        errno = error;
        fd = -1;
    }
    return fd;
}

bool OutputFile::Restart(const std::string& path) {
    if (fd_ >= 0) return false;
    failed_ = false;
    error_ = 0;
    written_ = 0;
    writeback_mark_ = 0;
    path_ = path;
    return true;
}

bool OutputFile::Open(const std::string& path) {
    if (!Restart(path)) return false;
    if (path == "-") {
        // Whatever the program already printed through stdio goes out first.
        std::fflush(stdout);
        fd_ = STDOUT_FILENO;
        is_stdout_ = true;
        return true;
    }
    fd_ = OpenEmptiedForWriting(path, false);
    if (fd_ < 0) Fail(errno);
    return fd_ >= 0;
}

bool OutputFile::OpenExisting(const std::string& path, bool writable) {
    if (!Restart(path)) return false;
    int flags = (writable ? O_RDWR | O_APPEND : O_RDONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    fd_ = ::open(path.c_str(), flags);
    int error = fd_ < 0 ? errno : 0;
    struct stat st {};
    if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd_);
        fd_ = -1;
    }
    if (fd_ < 0) {
        Fail(error);
        return false;
    }
    // O_NONBLOCK only kept the open from waiting on a FIFO.
    ::fcntl(fd_, F_SETFL, writable ? O_APPEND : 0);
    return true;
}

int64_t OutputFile::ReadAt(void* data, size_t size, int64_t offset) const {
    if (fd_ < 0 || offset < 0) return -1;
    for (;;) {
        ssize_t n = ::pread(fd_, data, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        return n;
    }
}

int64_t OutputFile::Size() const {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

bool OutputFile::TruncateTo(int64_t length) {
    if (fd_ < 0 || is_stdout_) return false;
    while (::ftruncate(fd_, static_cast<off_t>(length)) != 0)
        if (errno != EINTR) return false;
    return true;
}

bool OutputFile::CutBackTo(int64_t length) {
    if (fd_ < 0 || is_stdout_ || failed_ || length < 0) return false;
    const int64_t size = Size();
    if (size < length) return false;
    if (!TruncateTo(length)) return false;
    // A file opened for appending writes at its end anyway; any other would leave
    // a hole up to its old end.
    if (::lseek(fd_, static_cast<off_t>(length), SEEK_SET) < 0) {
        Fail(errno);
        return false;
    }
    written_ = std::max<int64_t>(0, written_ - (size - length));
    writeback_mark_ = std::min(writeback_mark_, written_);
    return true;
}

bool OutputFile::Write(const void* data, size_t size) {
    if (fd_ < 0 || failed_) return false;
    errno = 0;
    size_t done = WriteToDescriptor(fd_, data, size);
    written_ += static_cast<int64_t>(done);
    // write(2) answering 0 without an errno leaves no reason: the device is full.
    if (done != size) Fail(errno != 0 ? errno : ENOSPC);
    if (!failed_ && !is_stdout_ && written_ - writeback_mark_ >= kWritebackStep) {
        // Start writing what is there so far without waiting for it: the disk works
        // while the rest is produced, and the flush at the end waits only for the
        // last few megabytes. Not a flush; a file that cannot take it loses nothing.
        ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
        writeback_mark_ = written_;
    }
    return !failed_;
}

size_t WriteToDescriptor(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, p + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

bool OutputFile::Sync() {
    if (fd_ < 0 || failed_) return false;
    if (is_stdout_) return true;
    while (::fsync(fd_) != 0) {
        if (errno != EINTR) {
            Fail(errno);  // the close reports it
            return false;
        }
    }
    return true;
}

bool OutputFile::Close() {
    if (fd_ < 0) return !failed_;
    bool ok = !failed_;
    if (!is_stdout_ && ::close(fd_) != 0) {
        Fail(errno);
        ok = false;
    }
    fd_ = -1;
    is_stdout_ = false;
    failed_ = !ok;
    return ok;
}

std::string FileReadFailure(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
    if (S_ISDIR(st.st_mode)) return "is a folder";
    if (!S_ISREG(st.st_mode)) return "not a regular file";
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    return {};
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string data;
    data.reserve(static_cast<size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        data.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return data;
}

int64_t RegularFileSize(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<int64_t>(st.st_size);
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool RemoveFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

}  // namespace tess::platform
