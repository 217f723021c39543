#include "platform/temp_dir.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <utility>

#include "platform/files.h"
#include "platform/run_leftovers.h"
#include "platform/termination_cleanup.h"

namespace tess::platform {

namespace {

std::string TempBase() {
    const char* base = std::getenv("TMPDIR");
    return base && *base ? base : "/tmp";
}

struct PrivateFolder {
    std::string path;
    int error = 0;                 // why it could not be made
    ScopedCleanup on_termination;  // a run ended by a signal removes it too
    PrivateFolder() {
        RemoveTempFoldersOfEndedRuns();
        CleanupHold hold;  // no signal between making it and registering it
        // A run killed outright leaves the folder: a later run removes it.
        path = MakeTempFolderForThisRun(TempBase());
        if (path.empty())
            error = errno;
        else
            on_termination = ScopedCleanup::RemoveFolder(path);
    }
    ~PrivateFolder() {
        if (path.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

PrivateFolder& ThePrivateFolder() {
    static PrivateFolder folder;
    return folder;
}

}  // namespace

const std::string& PrivateTempDir() {
    return ThePrivateFolder().path;
}

int PrivateTempDirError() {
    return ThePrivateFolder().error;
}

void RemoveTempFoldersOfEndedRuns() {
    static std::once_flag once;
    std::call_once(once, [] { RemoveTempFoldersOfEndedRunsIn(TempBase()); });
}

TempFile::TempFile(const std::string& prefix, const std::string& suffix) {
    const std::string& dir = PrivateTempDir();
    if (dir.empty()) {
        error_ = PrivateTempDirError();
        return;
    }
    if (suffix.empty()) {
        fd_ = OpenUnnamedFile(dir, 0600, path_);
        if (fd_ >= 0) return;
    }
    std::string tmpl = dir + "/" + prefix + "XXXXXX" + suffix;
    int fd = mkostemps(tmpl.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd < 0) {
        error_ = errno;
        return;
    }
    ::close(fd);
    path_ = tmpl;
}

std::string TempFile::shown_path() const {
    if (!path_.empty() && fd_ < 0) return path_;
    const std::string& dir = PrivateTempDir();
    return dir.empty() ? TempBase() : dir;
}

TempFile::~TempFile() {
    Remove();
}

TempFile::TempFile(TempFile&& other) noexcept
    : path_(std::exchange(other.path_, {})),
      fd_(std::exchange(other.fd_, -1)),
      error_(std::exchange(other.error_, 0)) {}

TempFile& TempFile::operator=(TempFile&& other) noexcept {
    if (this != &other) {
        Remove();
        path_ = std::exchange(other.path_, {});
        fd_ = std::exchange(other.fd_, -1);
        error_ = std::exchange(other.error_, 0);
    }
    return *this;
}

void TempFile::Remove() {
    if (path_.empty()) return;
    if (fd_ >= 0) {
        ::close(fd_);  // an unnamed file goes with its last descriptor
        fd_ = -1;
    } else {
        ::unlink(path_.c_str());
    }
    path_.clear();
}

}  // namespace tess::platform
