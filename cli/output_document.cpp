#include "cli/output_document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "cli/outputs.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace tess::cli {

namespace {

// Numbered names stop here rather than probing forever in a crowded folder.
constexpr int kMaxNumberedName = 999999;

bool LstatOk(const std::string& path, struct stat& st) {
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

CliOutputDocument::CliOutputDocument(CliDocumentBackend& backend, std::string path, int rule)
    : backend_(backend), path_(std::move(path)), rule_(rule) {}

CliOutputDocument::~CliOutputDocument() {
    if (is_open()) Finish();
}

bool CliOutputDocument::Refused() const {
    struct stat lst {};
    if (!LstatOk(path_, lst)) return false;  // nothing there: always created
    if (S_ISDIR(lst.st_mode)) return true;
    switch (rule_) {
        case kCliSkip:
            return true;
        case kCliAppend: {
            struct stat st {};
            return ::stat(path_.c_str(), &st) != 0 || !S_ISREG(st.st_mode);
        }
        default:
            return false;
    }
}

bool CliOutputDocument::Claim(const std::string& candidate) {
    int error = 0;
    {
        platform::CleanupHold hold;  // never reserved without being registered
        // O_EXCL also refuses a dangling link, so nothing outside is ever written
        // through one.
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            final_path_ = candidate;
            remove_reserved_ = platform::ScopedCleanup::RemoveFile(candidate);
            return true;
        }
        error = errno;
    }
    errno = error;  // the caller tells EEXIST from other failures
    return false;
}

bool CliOutputDocument::OpenNew() {
    // The temporary name is short and fixed: one built from the output's own
    // name would pass the file-name limit for a long name. Beside the final name,
    // so the last step is a rename within one file system.
    size_t slash = final_path_.rfind('/');
    std::string tmpl = final_path_.substr(0, slash + 1) + ".tessaline-XXXXXX";
    {
        platform::CleanupHold hold;
        int fd = ::mkstemp(tmpl.data());
        if (fd < 0) {
            Discard();
            return false;
        }
        remove_partial_ = platform::ScopedCleanup::RemoveFile(tmpl);
        // mkstemp makes 0600; an output gets the usual mode.
        mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
        ::close(fd);
    }
    write_path_ = tmpl;
    handle_ = backend_.Create(write_path_);
    if (handle_ <= 0) {
        handle_ = 0;
        Discard();
        return false;
    }
    return true;
}

void CliOutputDocument::Discard() {
    platform::CleanupHold hold;
    if (remove_partial_.active()) ::unlink(write_path_.c_str());
    if (remove_reserved_.active()) ::unlink(final_path_.c_str());
    remove_partial_.Dismiss();
    remove_reserved_.Dismiss();
}

bool CliOutputDocument::Open() {
    if (tried_) return is_open();
    tried_ = true;
    if (Refused()) return false;
    if (!platform::CreateParentFolders(path_)) return false;

    if (Claim(path_)) return OpenNew();
    if (errno != EEXIST) return false;

    switch (rule_) {
        case kCliNumberedName:
            for (int n = 1; n <= kMaxNumberedName; ++n) {
                if (Claim(CliNumberedName(path_, n))) return OpenNew();
                if (errno != EEXIST) return false;
            }
            return false;
        case kCliOverwrite:
            // The old file stays untouched until the new one is complete.
            final_path_ = path_;
            return OpenNew();
        case kCliAppend: {
            if (Refused()) return false;
            // Pages already flushed into the file go again if a signal ends the run.
            int64_t old_length = platform::RegularFileSize(path_);
            if (old_length <= 0) return false;
            truncate_append_ = platform::ScopedCleanup::TruncateFile(path_, old_length);
            handle_ = backend_.Append(path_);
            if (handle_ <= 0) {
                handle_ = 0;
                truncate_append_.Dismiss();
                return false;
            }
            appending_ = true;
            write_path_ = final_path_ = path_;
            return true;
        }
        default:
            return false;
    }
}

std::string CliOutputDocument::Finish() {
    if (!is_open()) return {};
    bool written = backend_.Close(handle_);
    handle_ = 0;
    if (!written) write_failed_ = true;
    if (appending_) {
        // Written whole, or already cut back by the engine.
        truncate_append_.Dismiss();
        return written ? final_path_ : std::string();
    }
    if (!written || placed_pages_ == 0) {
        Discard();
        return {};
    }
    platform::CleanupHold hold;  // renamed and forgotten together
    if (std::rename(write_path_.c_str(), final_path_.c_str()) != 0) {
        write_failed_ = true;
        Discard();
        return {};
    }
    remove_partial_.Dismiss();
    remove_reserved_.Dismiss();
    return final_path_;
}

}  // namespace tess::cli
