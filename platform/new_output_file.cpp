#include "platform/new_output_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/no_replace_move.h"

namespace tess::platform {

namespace {

// The final name's folder as a prefix of the names made beside it.
std::string Prefix(const std::string& folder) {
    if (folder.empty()) return "./";
    return folder.back() == '/' ? folder : folder + "/";
}

bool SyncPath(const std::string& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A hidden name beside the final one that nothing has yet: the name mkstemp
// would make, for a file that already exists and only needs a name.
std::string RandomHiddenName(const std::string& folder) {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[6] = {};
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes))
        for (unsigned char& b : bytes) b = static_cast<unsigned char>(std::rand());
    std::string name = Prefix(folder) + ".tessaline-";
    for (unsigned char b : bytes) name += kLetters[b % (sizeof kLetters - 1)];
    return name;
}

}  // namespace

bool SyncFolder(const std::string& folder) {
    return SyncPath(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY);
}

NewOutputFile::~NewOutputFile() {
    Discard();
}

bool NewOutputFile::Create(const std::string& folder, bool unnamed) {
    Discard();
    folder_ = folder.empty() ? "." : folder;
    int fd = unnamed ? ::open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666) : -1;
    if (fd >= 0) {
        // The file is written, and later named, through its descriptor's link.
        std::string link = "/proc/self/fd/" + std::to_string(fd);
        if (::access(link.c_str(), W_OK) == 0) {
            fd_ = fd;
            write_path_ = link;
            return true;
        }
        ::close(fd);
    }
    std::string name = Prefix(folder_) + ".tessaline-XXXXXX";
    CleanupHold hold;  // never made without being registered
    fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    remove_hidden_ = ScopedCleanup::RemoveFile(name);
    // mkstemp makes 0600; an output gets the usual mode.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    hidden_ = name;
    write_path_ = name;
    return true;
}

bool NewOutputFile::Flush() {
    if (fd_ >= 0) return ::fsync(fd_) == 0;
    if (!hidden_.empty()) return SyncPath(hidden_, O_RDONLY);
    return false;
}

void NewOutputFile::Named() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    remove_hidden_.Dismiss();
    hidden_.clear();
    write_path_.clear();
    // The new entry itself must survive a power cut, not only the bytes.
    SyncFolder(folder_);
}

NewOutputFile::Naming NewOutputFile::NameExclusively(const std::string& path) {
    if (!Flush()) return Naming::kFailed;
    if (fd_ >= 0) {
        // linkat, unlike rename, never replaces: a taken name fails with EEXIST.
        if (::linkat(AT_FDCWD, write_path_.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) ==
            0) {
            Named();
            return Naming::kNamed;
        }
        return errno == EEXIST ? Naming::kExists : Naming::kFailed;
    }
    CleanupHold hold;  // named and forgotten together
    switch (MoveWithoutReplace(hidden_, path)) {
        case MoveResult::kMoved:
            Named();
            return Naming::kNamed;
        case MoveResult::kTargetExists:
            return Naming::kExists;
        default:
            return Naming::kFailed;
    }
}

bool NewOutputFile::NameReplacing(const std::string& path) {
    if (!Flush()) return false;
    CleanupHold hold;  // no signal between naming, replacing and forgetting
    if (fd_ >= 0) {
        // rename replaces in one step but needs a name to move: the complete file
        // gets a hidden one first, for the moment until the rename.
        for (int attempt = 0; hidden_.empty(); ++attempt) {
            std::string name = RandomHiddenName(folder_);
            if (::linkat(AT_FDCWD, write_path_.c_str(), AT_FDCWD, name.c_str(),
                         AT_SYMLINK_FOLLOW) == 0) {
                hidden_ = name;
                remove_hidden_ = ScopedCleanup::RemoveFile(name);
            } else if (errno != EEXIST || attempt >= 100) {
                return false;
            }
        }
        ::close(fd_);
        fd_ = -1;
    }
    if (hidden_.empty() || std::rename(hidden_.c_str(), path.c_str()) != 0) return false;
    Named();
    return true;
}

void NewOutputFile::Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    write_path_.clear();
    if (hidden_.empty()) return;
    CleanupHold hold;
    ::unlink(hidden_.c_str());
    remove_hidden_.Dismiss();
    hidden_.clear();
}

}  // namespace tess::platform
