#include "platform/run_leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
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

std::string NewLeftoverName(std::string_view prefix) {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[6] = {};
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes))
        for (unsigned char& b : bytes) b = static_cast<unsigned char>(std::rand());
    std::string name(prefix);
    for (unsigned char b : bytes) name += kLetters[b % (sizeof kLetters - 1)];
    return name;
}

std::string MakeTempFolderForThisRun(const std::string& base) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string folder = base + "/" + NewLeftoverName(kTempFolderPrefix);
        // Marked as it is made: a folder of ours is never seen unmarked, not even
        // one whose run is killed before it holds it.
        if (::mkdir(folder.c_str(), S_ISVTX | S_IRWXU) != 0) {
            if (errno == EEXIST) continue;
            return {};
        }
        if (HoldTempFolderForThisRun(folder)) return folder;
        ::rmdir(folder.c_str());  // gone already, unless it could not be opened
    }
    errno = EEXIST;
    return {};
}

bool HoldTempFolderForThisRun(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    // Another run that is clearing leftovers may hold it for a moment, and remove
    // it: it is this run's only if its name still leads to it once locked. (On a
    // file system without locks no run can take it, nor remove it.)
    Lock(fd, LOCK_EX);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !StillNames(folder, st)) {
        ::close(fd);
        return false;
    }
    // Where the sticky bit given to mkdir did not take (or the folder was made
    // otherwise), it is marked now.
    if ((st.st_mode & S_ISVTX) == 0) ::fchmod(fd, S_ISVTX | S_IRWXU);
    // The descriptor stays open, and the lock held, as long as the process lives.
    return true;
}

void RemoveTempFoldersOfEndedRunsIn(const std::string& base) {
    // Only a marked folder: an unmarked one is not a run's (the user's own, say).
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
