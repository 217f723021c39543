#include "platform/run_leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace tess::platform {

namespace {

constexpr char kTempFolderPrefix[] = "tessaline-";
constexpr char kHiddenFilePrefix[] = ".tessaline-";

// The names in `folder` that leftovers of `prefix` could have. Every run lists the
// temporary folder as it starts, which may hold thousands of entries: each name is
// looked at where readdir leaves it, and only a leftover's is kept.
std::vector<std::string> LeftoverNames(const std::string& folder, std::string_view prefix) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = ::readdir(dir)) {
        if (IsLeftoverName(entry->d_name, prefix)) names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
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

bool IsLeftoverName(std::string_view name, std::string_view prefix) {
    if (name.size() != prefix.size() + 6 || name.substr(0, prefix.size()) != prefix) return false;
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
