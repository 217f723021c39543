#pragma once
// POSIX files behind a small interface: checked writes with a sticky error,
// standard output for the name "-", 64-bit sizes and offsets.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tess::platform {

// Opens `path` for writing (and reading when asked), creating it when missing and
// emptying it when it holds anything; the descriptor, or -1 with errno set.
int OpenEmptiedForWriting(const std::string& path, bool readable);

// Makes a file without a name in `folder` (O_TMPFILE, mode `mode` less the
// umask), open for reading and writing; its descriptor, with `link` set to the
// path through which it is opened again ("/proc/self/fd/N"), or -1 where the
// file system has no unnamed files. It goes when its last descriptor is closed,
// also when the process is killed outright.
int OpenUnnamedFile(const std::string& folder, int mode, std::string& link);

class OutputFile {
  public:
    OutputFile() = default;
    ~OutputFile();  // closes without reporting; call Close() to learn the outcome
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates or truncates `path`; "-" is standard output (never closed by us).
    bool Open(const std::string& path);
    // Opens an existing regular file without truncating it: read-only, or for
    // reading and writing with every write going to its end. Permissions and
    // contents are left as they are.
    bool OpenExisting(const std::string& path, bool writable);
    // Reads up to `size` bytes at `offset`: the count read, 0 at the end, -1 on failure.
    int64_t ReadAt(void* data, size_t size, int64_t offset) const;
    // Size of the open file, or -1.
    int64_t Size() const;
    // Cuts the file back to `length` bytes.
    bool TruncateTo(int64_t length);
    // Cuts the file back to `length` bytes, and the next write goes there: what
    // was written after that point is gone as if it had never been. False (the
    // file as it was) for standard output, after a failed write, or when the
    // system refuses.
    bool CutBackTo(int64_t length);
    int fd() const { return fd_; }
    // Writes every byte or fails; after a failure every later write does nothing.
    // Every few megabytes the bytes so far are handed to the disk, unwaited, since
    // each file written here is flushed when complete (Sync, or its owner's flush).
    bool Write(const void* data, size_t size);
    // Flushes what was written to the disk (fsync), so that a power cut after
    // success is reported cannot lose it. Nothing for standard output.
    bool Sync();
    // Closes the file; write(2) errors such as ENOSPC were caught by Write.
    bool Close();

    bool is_open() const { return fd_ >= 0; }
    bool failed() const { return failed_; }
    // The errno of the first failure (0 when none, or when it had none).
    int error() const { return error_; }
    bool is_stdout() const { return is_stdout_; }
    int64_t bytes_written() const { return written_; }
    const std::string& path() const { return path_; }

  private:
    // Forgets the last file's outcome and takes `path`; false while a file is open.
    bool Restart(const std::string& path);
    void Fail(int error) {
        if (!failed_) error_ = error;
        failed_ = true;
    }

    int fd_ = -1;
    bool failed_ = false;
    int error_ = 0;
    bool is_stdout_ = false;
    int64_t written_ = 0;
    int64_t writeback_mark_ = 0;  // written_ when the disk last got the file's bytes
    std::string path_;
};

// Writes `size` bytes to the descriptor, going on after short writes and
// interruptions; returns how many were written (fewer only on an error).
size_t WriteToDescriptor(int fd, const void* data, size_t size);

// Reads a whole regular file; nullopt when it is missing, not regular or unreadable.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Size of a regular file, or -1.
int64_t RegularFileSize(const std::string& path);
// Why `path` cannot be read as a regular file, in a few words ("No such file or
// directory", "is a folder", "Permission denied"); empty when it can.
std::string FileReadFailure(const std::string& path);
// What readers say of a file of no bytes, which no format takes.
inline constexpr char kFileIsEmpty[] = "the file is empty";
bool IsRegularFile(const std::string& path);
bool IsDirectory(const std::string& path);
bool PathExists(const std::string& path);  // lstat: a dangling link exists too
bool RemoveFile(const std::string& path);

}  // namespace tess::platform
