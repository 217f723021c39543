#include "platform/run_leftovers.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

namespace tess::platform {

namespace {

constexpr char kTempFolderPrefix[] = "tessaline-";
constexpr char kHiddenFilePrefix[] = ".tessaline-";

// The names in `folder` that leftovers of `prefix` could have.
std::vector<std::string> LeftoverNames(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (IsLeftoverName(name, prefix)) names.push_back(std::move(name));
    }
    return names;
}

bool Lock(int fd, int how) {
    while (::flock(fd, how) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

// True when no live run holds the open file or folder `fd` (its lock was free:
// this descriptor holds it now, until it is closed).
bool NoLiveHolder(int fd) {
    return Lock(fd, LOCK_EX | LOCK_NB);
}

// True when `path` still names the file or folder open as `fd` (whose status is
// `opened`): what is removed is what was judged.
bool StillNames(const std::string& path, const struct stat& opened) {
    struct stat now {};
    return ::lstat(path.c_str(), &now) == 0 && now.st_dev == opened.st_dev &&
           now.st_ino == opened.st_ino;
}

}  // namespace

bool IsLeftoverName(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    }
    return true;
}

bool HoldTempFolderForThisRun(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    // Another run that is clearing leftovers may hold it for a moment (it finds
    // it unmarked and lets it go).
    if (!Lock(fd, LOCK_EX) || ::fchmod(fd, S_ISVTX | S_IRWXU) != 0) {
        ::close(fd);
        return false;
    }
    // The descriptor stays open, and the lock held, as long as the process lives.
    return true;
}

void RemoveTempFoldersOfEndedRunsIn(const std::string& base) {
    const uid_t me = ::geteuid();
    for (const std::string& name : LeftoverNames(base, kTempFolderPrefix)) {
        const std::string path = base + "/" + name;
        int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_uid == me && (st.st_mode & S_ISVTX) != 0 &&
            NoLiveHolder(fd) && StillNames(path, st)) {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
        ::close(fd);
    }
}

bool HoldFileForThisRun(int fd, bool named) {
    if (!Lock(fd, LOCK_EX)) return true;  // unlocked, as on a file system without locks
    struct stat st {};
    return !named || (::fstat(fd, &st) == 0 && st.st_nlink > 0);
}

void RemoveHiddenFilesOfEndedRuns(const std::string& folder) {
    const std::string dir = folder.empty() ? std::string(".") : folder;
    const uid_t me = ::geteuid();
    for (const std::string& name : LeftoverNames(dir, kHiddenFilePrefix)) {
        const std::string path = dir + "/" + name;
        int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == me && NoLiveHolder(fd) &&
            StillNames(path, st))
            ::unlink(path.c_str());
        ::close(fd);
    }
}

}  // namespace tess::platform
