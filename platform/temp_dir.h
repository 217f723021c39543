#pragma once
// Temporary files live in one private folder of the process (mode 0700, made
// under a new random name in $TMPDIR or /tmp), never beside the user's files and never as a
// name that another process could take over between its deletion and reuse.
// Where the file system allows, they have no name at all, so that a run killed
// outright leaves none of them; the folder it leaves is removed by a later run.
#include <string>

namespace tess::platform {

// The process's private temporary folder, made on first use and removed with
// everything in it when the process exits normally. Empty when it cannot be made.
const std::string& PrivateTempDir();
// The errno of a private folder that could not be made (0 when it was made).
int PrivateTempDirError();

// Removes, once a process, the private temporary folders that this user's
// earlier runs left when they were killed outright (see run_leftovers.h). The
// programs call it as they start; the first use of PrivateTempDir calls it too.
void RemoveTempFoldersOfEndedRuns();

// A new, empty file in the private folder; the file is removed when the object
// is destroyed. Without a suffix it is an unnamed file (O_TMPFILE) where the file
// system allows, opened through path() like any other: nothing is left of it
// when the process is killed.
class TempFile {
  public:
    // `prefix` starts the file name; `suffix` (such as ".tif", for a program
    // that goes by the name) ends it.
    explicit TempFile(const std::string& prefix, const std::string& suffix = "");
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    TempFile(TempFile&& other) noexcept;
    TempFile& operator=(TempFile&& other) noexcept;

    bool ok() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    // The errno of a file that could not be made (0 when it was made).
    int error() const { return error_; }
    // The file as a person is told of it: its name, or for a file without one
    // (or none at all) the folder it is made in.
    std::string shown_path() const;
    // True when the file has no name ("/proc/self/fd/N" is its path).
    bool unnamed() const { return fd_ >= 0; }
    void Remove();  // removes it now (idempotent)

  private:
    std::string path_;
    int fd_ = -1;  // the unnamed file's descriptor
    int error_ = 0;
};

}  // namespace tess::platform
