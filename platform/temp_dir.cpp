#include "platform/temp_dir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "platform/termination_cleanup.h"

namespace tess::platform {

namespace {

struct PrivateFolder {
    std::string path;
    ScopedCleanup on_termination;  // a run ended by a signal removes it too
    PrivateFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/tessaline-XXXXXX";
        CleanupHold hold;            // no signal between making it and registering it
        if (mkdtemp(tmpl.data())) {  // mkdtemp makes it 0700
            path = tmpl;
            on_termination = ScopedCleanup::RemoveFolder(path);
        }
    }
    ~PrivateFolder() {
        if (path.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

const std::string& PrivateTempDir() {
    static PrivateFolder folder;
    return folder.path;
}

TempFile::TempFile(const std::string& prefix, const std::string& suffix) {
    const std::string& dir = PrivateTempDir();
    if (dir.empty()) return;
    std::string tmpl = dir + "/" + prefix + "XXXXXX" + suffix;
    int fd = mkstemps(tmpl.data(), static_cast<int>(suffix.size()));
    if (fd < 0) return;
    ::close(fd);
    path_ = tmpl;
}

TempFile::~TempFile() {
    Remove();
}

TempFile::TempFile(TempFile&& other) noexcept : path_(std::exchange(other.path_, {})) {}

TempFile& TempFile::operator=(TempFile&& other) noexcept {
    if (this != &other) {
        Remove();
        path_ = std::exchange(other.path_, {});
    }
    return *this;
}

void TempFile::Remove() {
    if (path_.empty()) return;
    ::unlink(path_.c_str());
    path_.clear();
}

}  // namespace tess::platform
