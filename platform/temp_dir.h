#pragma once
// Temporary files live in one private folder of the process (mode 0700, made with
// mkdtemp under $TMPDIR or /tmp), never beside the user's files and never as a
// name that another process could take over between its deletion and reuse.
#include <string>

namespace tess::platform {

// The process's private temporary folder, made on first use and removed with
// everything in it when the process exits normally. Empty when it cannot be made.
const std::string& PrivateTempDir();

// A new, empty, uniquely named file in the private folder; the file is removed
// when the object is destroyed.
class TempFile {
public:
    // `prefix` starts the file name; `suffix` (such as ".tif") ends it.
    explicit TempFile(const std::string& prefix, const std::string& suffix = "");
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    TempFile(TempFile&& other) noexcept;
    TempFile& operator=(TempFile&& other) noexcept;

    bool ok() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    void Remove();  // removes it now (idempotent)

private:
    std::string path_;
};

}  // namespace tess::platform
