#include "platform/new_output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "platform/file_turn.h"
#include "platform/files.h"
#include "platform/no_replace_move.h"
#include "platform/run_leftovers.h"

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
    return Prefix(folder) + NewLeftoverName(".tessaline-");
}

// The hidden files that runs killed outright left in `folder` go before this run
// puts a hidden file of its own there for the first time. A run whose files have
// no name until they take a new one puts none there, and never lists the folder,
// which may hold thousands of PDFs.
void ClearLeftoversOnce(const std::string& folder) {
    static std::mutex mutex;
    static std::set<std::string> cleared;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!cleared.insert(folder).second) return;
    }
    RemoveHiddenFilesOfEndedRuns(folder);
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
    if (unnamed) {
        // The file is written, and later named, through its descriptor's link.
        std::string link;
        int fd = OpenUnnamedFile(folder_, 0666, link);
        if (fd >= 0) {
            // Locked as a hidden file is: the hidden name it may take for a moment
            // before it replaces a file (NameReplacing) is never taken for a
            // leftover of an ended run.
            HoldFileForThisRun(fd, false);
            fd_ = fd;
            write_path_ = link;
            return true;
        }
    }
    ClearLeftoversOnce(folder_);
    for (int attempt = 0;; ++attempt) {
        std::string name = Prefix(folder_) + ".tessaline-XXXXXX";
        CleanupHold hold;  // never made without being registered
        // Held open while it is written: no program started meanwhile may inherit it.
        int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) return false;
        ScopedCleanup remove = ScopedCleanup::RemoveFile(name);
        // Locked while this run has it: a later run that finds it unlocked knows
        // that its run was killed outright, and removes it. One that did so in
        // the instant before the lock leaves this run to make another.
        if (!HoldFileForThisRun(fd, true)) {
            ::close(fd);
            if (attempt < 100) continue;
            errno = EEXIST;
            return false;
        }
        // mkostemp makes 0600; an output gets the usual mode.
        mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
        remove_hidden_ = std::move(remove);
        hidden_fd_ = fd;
        hidden_ = name;
        write_path_ = name;
        return true;
    }
}

bool NewOutputFile::Flush() {
    if (flushed_) return true;
    if (fd_ >= 0)
        flushed_ = ::fsync(fd_) == 0;
    else if (hidden_fd_ >= 0)
        flushed_ = ::fsync(hidden_fd_) == 0;
    return flushed_;
}

void NewOutputFile::FlushTogether(const std::vector<NewOutputFile*>& files) {
    // A flush mostly waits for the disk to confirm; waits that overlap are
    // confirmed together, where one after another each waits its own turn.
    constexpr size_t kMostAtOnce = 32;
    const size_t threads = std::min(kMostAtOnce, files.size());
    auto flush_share = [&](size_t first) {
        for (size_t i = first; i < files.size(); i += threads) files[i]->Flush();
    };
    std::vector<std::thread> helpers;
    for (size_t t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back(flush_share, t);
        } catch (const std::system_error&) {
            break;  // no thread to spare: this one flushes the rest
        }
    }
    flush_share(0);
    for (std::thread& helper : helpers) helper.join();
    // A share whose thread could not start.
    for (size_t t = helpers.size() + 1; t < threads; ++t) flush_share(t);
}

void NewOutputFile::Named(FolderFlush folder) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (hidden_fd_ >= 0) ::close(hidden_fd_);
    hidden_fd_ = -1;
    flushed_ = false;
    remove_hidden_.Dismiss();
    hidden_.clear();
    write_path_.clear();
    // The new entry itself must survive a power cut, not only the bytes.
    if (folder == FolderFlush::kNow) SyncFolder(folder_);
}

NewOutputFile::Naming NewOutputFile::NameExclusively(const std::string& path, FolderFlush folder) {
    if (!Flush()) return Naming::kFailed;
    if (fd_ >= 0) {
        // linkat, unlike rename, never replaces: a taken name fails with EEXIST.
        if (::linkat(AT_FDCWD, write_path_.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) ==
            0) {
            Named(folder);
            return Naming::kNamed;
        }
        return errno == EEXIST ? Naming::kExists : Naming::kFailed;
    }
    CleanupHold hold;  // named and forgotten together
    switch (MoveWithoutReplace(hidden_, path)) {
        case MoveResult::kMoved:
            Named(folder);
            return Naming::kNamed;
        case MoveResult::kTargetExists:
            return Naming::kExists;
        default:
            return Naming::kFailed;
    }
}

bool NewOutputFile::AwaitTurnToReplace(const std::string& path) {
    if (turn_taken_ && turn_path_ == path) return true;
    turn_taken_ = false;
    const FileTurn::Result taken = turn_.TakeOnPath(path);
    if (taken != FileTurn::Result::kTaken) {
        errno = taken == FileTurn::Result::kStopped ? ECANCELED : EBUSY;
        return false;
    }
    turn_taken_ = true;
    turn_path_ = path;
    return true;
}

bool NewOutputFile::NameReplacing(const std::string& path, FolderFlush folder) {
    if (!Flush()) return false;
    for (;;) {
        if (!AwaitTurnToReplace(path)) return false;
        CleanupHold hold;
        // A file that took the name meanwhile is waited for in its turn too.
        if (turn_.has_file() && !turn_.StillNamedBy(path)) {
            turn_taken_ = false;
            continue;
        }
        const bool named = NameReplacingInTurn(path, folder);
        // Given up once the name leads to this file: a run that waited for the
        // old one then opens the name again.
        turn_.Release();
        turn_taken_ = false;
        return named;
    }
}

bool NewOutputFile::NameReplacingInTurn(const std::string& path, FolderFlush folder) {
    CleanupHold hold;  // no signal between naming, replacing and forgetting
    if (fd_ >= 0) {
        // Where nothing has the name yet there is nothing to replace: the file
        // takes it directly.
        if (::linkat(AT_FDCWD, write_path_.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) ==
            0) {
            Named(folder);
            return true;
        }
        if (errno != EEXIST) return false;
        // rename replaces in one step but needs a name to move: the complete file
        // gets a hidden one first, for the moment until the rename.
        ClearLeftoversOnce(folder_);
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
        // Its descriptor keeps the lock on the hidden name until the rename.
        hidden_fd_ = fd_;
        fd_ = -1;
    }
    if (hidden_.empty() || std::rename(hidden_.c_str(), path.c_str()) != 0) return false;
    Named(folder);
    return true;
}

void NewOutputFile::Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    flushed_ = false;
    write_path_.clear();
    if (!hidden_.empty()) {
        CleanupHold hold;
        ::unlink(hidden_.c_str());
        remove_hidden_.Dismiss();
        hidden_.clear();
    }
    // Unlocked only once the name is gone.
    if (hidden_fd_ >= 0) ::close(hidden_fd_);
    hidden_fd_ = -1;
    turn_.Release();
    turn_taken_ = false;
}

}  // namespace tess::platform
