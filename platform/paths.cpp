#include "platform/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/files.h"

#ifndef TESSALINE_DATA_DIR
#define TESSALINE_DATA_DIR "/usr/local/share/tessaline"
#endif

namespace tess::platform {

std::string MakeAbsolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    // getcwd with a growing buffer: a deep current folder must not be cut short.
    std::string cwd(256, '\0');
    for (;;) {
        if (::getcwd(cwd.data(), cwd.size()) != nullptr) break;
        if (errno != ERANGE) return {};
        cwd.resize(cwd.size() * 2);
    }
    cwd.resize(cwd.find('\0'));
    if (cwd.empty() || cwd[0] != '/') return {};  // "(unreachable)" and the like
    if (cwd.back() != '/') cwd += '/';
    return cwd + path;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

bool CreateParentFolders(const std::string& path, std::string* blocked) {
    size_t last = path.rfind('/');
    if (last == std::string::npos) return true;
    auto fail = [&](const std::string& folder, int error) {
        if (blocked) *blocked = folder;
        errno = error;
        return false;
    };
    const std::string parent = last == 0 ? "/" : path.substr(0, last);
    struct stat st {};
    // Mostly the folder is there already (every output and log record asks): one
    // look, not a mkdir and a stat for each folder on the way.
    if (::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    for (size_t pos = path.find('/', 1); pos != std::string::npos && pos <= last;
         pos = path.find('/', pos + 1)) {
        std::string part = path.substr(0, pos);
        if (part.empty() || part.back() == '/') continue;
        if (::mkdir(part.c_str(), 0777) == 0) continue;
        const int error = errno;
        if (error != EEXIST) return fail(part, error);
        // Something is there: a folder (or a link to one) is the way on.
        if (::stat(part.c_str(), &st) != 0) return fail(part, errno);
        if (!S_ISDIR(st.st_mode)) return fail(part, ENOTDIR);
    }
    if (::stat(parent.c_str(), &st) != 0) return fail(parent, errno);
    return S_ISDIR(st.st_mode) || fail(parent, ENOTDIR);
}

std::string ProgramFile() {
    std::string buf(512, '\0');
    for (;;) {
        ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) return {};
        if (static_cast<size_t>(n) < buf.size()) {
            buf.resize(static_cast<size_t>(n));
            return buf;
        }
        buf.resize(buf.size() * 2);
    }
}

std::string ProgramFolder() {
    std::string file = ProgramFile();
    size_t slash = file.rfind('/');
    if (slash == std::string::npos) return {};
    return file.substr(0, slash + 1);
}

std::string FindProgramDataFile(const std::string& name) {
    std::string beside = ProgramFolder() + name;
    if (IsRegularFile(beside)) return beside;
    std::string installed = std::string(TESSALINE_DATA_DIR) + "/" + name;
    if (IsRegularFile(installed)) return installed;
    return {};
}

bool IsWritableFolder(const std::string& folder) {
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           ::access(folder.c_str(), W_OK | X_OK) == 0;
}

std::string LogFolder(const std::string& program_folder, bool program_folder_writable,
                      const char* xdg_state_home, const char* home) {
    if (!program_folder.empty() && program_folder_writable) {
        return program_folder.back() == '/' ? program_folder : program_folder + "/";
    }
    // XDG: a relative XDG_STATE_HOME is invalid and must be ignored.
    std::string state;
    if (xdg_state_home != nullptr && xdg_state_home[0] == '/') {
        state = xdg_state_home;
    } else if (home != nullptr && home[0] == '/') {
        state = std::string(home) + "/.local/state";
    } else {
        return {};
    }
    if (state.back() != '/') state += '/';
    return state + "tessaline/";
}

std::string ProgramLogFolder() {
    std::string program = ProgramFolder();
    return LogFolder(program, IsWritableFolder(program), std::getenv("XDG_STATE_HOME"),
                     std::getenv("HOME"));
}

namespace {

// A folder that could not be listed, named without the '/' its walk adds, as
// the person would write it.
common::Failure ListingFailure(const std::string& folder, int error) {
    std::string name = folder;
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    return {.file = std::move(name), .cause = std::strerror(error)};
}

}  // namespace

std::vector<FolderEntry> ListFolder(const std::string& folder,
                                    std::vector<common::Failure>* failures) {
    std::vector<FolderEntry> entries;
    auto fail = [&](int error) {
        if (failures != nullptr) failures->push_back(ListingFailure(folder, error));
    };
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        fail(errno);
        return entries;
    }
    int dir_fd = ::dirfd(dir);
    int entry_error = 0;  // the first cause that kept part of the folder unseen
    for (;;) {
        errno = 0;
        dirent* e = ::readdir(dir);
        if (e == nullptr) {
            // A listing that breaks off leaves the rest of the folder unseen.
            if (errno != 0 && entry_error == 0) entry_error = errno;
            break;
        }
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        FolderEntry entry{name, EntryKind::kOther};
        struct stat lst {};
        if (::fstatat(dir_fd, e->d_name, &lst, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISDIR(lst.st_mode)) {
                entry.kind = EntryKind::kFolder;
            } else if (S_ISREG(lst.st_mode)) {
                entry.kind = EntryKind::kRegularFile;
            } else if (S_ISLNK(lst.st_mode)) {
                struct stat st {};
                if (::fstatat(dir_fd, e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode))
                    entry.kind = EntryKind::kRegularFile;
            }
        } else if (errno != ENOENT && entry_error == 0) {
            // Gone meanwhile is no failure; anything else hides what the entry is.
            entry_error = errno;
        }
        entries.push_back(std::move(entry));
    }
    ::closedir(dir);
    if (entry_error != 0) fail(entry_error);
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return entries;
}

bool AppendToFile(const std::string& path, const std::string& bytes) {
    return AppendBytesToFile(path.c_str(), bytes.data(), bytes.size());
}

bool AppendBytesToFile(const char* path, const char* bytes, size_t size) {
    // O_NONBLOCK: a FIFO planted at the log's name must not hang the program.
    constexpr int kFlags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK;
    // A file that this call makes and cannot write a byte into is taken away
    // again: a log that cannot be written leaves no empty file behind.
    bool made = false;
    int fd = ::open(path, kFlags);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(path, kFlags | O_CREAT | O_EXCL, 0666);
        made = fd >= 0;
        // Made meanwhile by another run, or a link to a file still to be made.
        if (fd < 0 && errno == EEXIST) fd = ::open(path, kFlags | O_CREAT, 0666);
    }
    if (fd < 0) return false;
    // The system's refusal stays in errno for the caller (0 for a file that is
    // not a regular one); the clean-up below must not replace it.
    int error = 0;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) error = errno;
    ok = ok && S_ISREG(st.st_mode);
    const off_t old_size = st.st_size;
    errno = 0;
    size_t done = ok ? WriteToDescriptor(fd, bytes, size) : 0;
    if (ok && done != size) {
        ok = false;
        error = errno != 0 ? errno : EIO;
    }
    // A full disk leaves no torn record at the end: what was added is cut off.
    if (!ok && S_ISREG(st.st_mode) && done > 0) {
        int cut = ::ftruncate(fd, old_size);
        (void)cut;  // nothing more can be done about the file
    }
    // Unless another run has written into it meanwhile.
    if (!ok && made && ::fstat(fd, &st) == 0 && st.st_size == 0) ::unlink(path);
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) errno = error;
    return ok;
}

}  // namespace tess::platform
