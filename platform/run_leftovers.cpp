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

// Removes (with `remove`) each leftover of `prefix` in `folder` that this user owns,
// that `accept` takes for one of a run's, and that no live run holds locked. Each is
// opened without following a link (with `open_flags` besides), and removed only
// while its name still stands for what was opened and judged.
template <class Accept, class Remove>
void RemoveLeftoversOfEndedRuns(const std::string& folder, const char* prefix, int open_flags,
                                Accept accept, Remove remove) {
    const uid_t me = ::geteuid();
    for (const std::string& name : LeftoverNames(folder, prefix)) {
        const std::string path = folder + "/" + name;
        int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | open_flags);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_uid == me && accept(st) && NoLiveHolder(fd) &&
            StillNames(path, st))
            remove(path);
        ::close(fd);
    }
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
    // Only a folder its run marked once it held it: an unmarked one may be a run's
    // that has only just made it.
    RemoveLeftoversOfEndedRuns(
        base, kTempFolderPrefix, O_DIRECTORY,
        [](const struct stat& st) { return (st.st_mode & S_ISVTX) != 0; },
        [](const std::string& path) {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        });
}

bool HoldFileForThisRun(int fd, bool named) {
    if (!Lock(fd, LOCK_EX)) return true;  // unlocked, as on a file system without locks
    struct stat st {};
    return !named || (::fstat(fd, &st) == 0 && st.st_nlink > 0);
}

void RemoveHiddenFilesOfEndedRuns(const std::string& folder) {
    RemoveLeftoversOfEndedRuns(
        folder.empty() ? std::string(".") : folder, kHiddenFilePrefix, O_NONBLOCK,
        [](const struct stat& st) { return S_ISREG(st.st_mode); },
        [](const std::string& path) { ::unlink(path.c_str()); });
}

}  // namespace tess::platform
