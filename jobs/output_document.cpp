#include "jobs/output_document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "jobs/path_parts.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace tess::jobs {

namespace {

// Numbered names stop here rather than probing forever in a crowded folder.
constexpr int kMaxNumberedName = 999999;

bool LstatOk(const std::string& path, struct stat& st) {
    return ::lstat(path.c_str(), &st) == 0;
}

// "cannot create: " and the reason of the errno just set.
std::string CreateFailure() {
    return std::string("cannot create: ") + std::strerror(errno);
}

}  // namespace

JobExistingRule JobRuleFromCli(int value) {
    switch (value) {
        case 1:
            return JobExistingRule::kOverwrite;
        case 2:
            return JobExistingRule::kAppend;
        case 3:
            return JobExistingRule::kSkip;
        default:
            return JobExistingRule::kNumbered;
    }
}

JobExistingRule JobRuleFromExists(int value) {
    switch (value) {
        case 0:
            return JobExistingRule::kAsk;
        case 1:
            return JobExistingRule::kOverwrite;
        case 3:
            return JobExistingRule::kAppend;
        default:
            return JobExistingRule::kNumbered;
    }
}

std::string JobNumberedName(const std::string& path, int number, JobNumberStyle style) {
    JobPathParts p = JobSplitPath(path);
    char digits[32];
    std::snprintf(digits, sizeof digits, style == JobNumberStyle::kNew ? "(NEW%03d)" : "%03d",
                  number);
    return p.folder + p.name + digits + p.extension;
}

JobOutputDocument::JobOutputDocument(JobDocumentBackend& backend, std::string path,
                                     JobExistingRule rule, JobNumberStyle style, JobAskExisting ask)
    : backend_(backend), path_(std::move(path)), rule_(rule), style_(style), ask_(std::move(ask)) {}

JobOutputDocument::~JobOutputDocument() {
    if (is_open()) Finish();
}

bool JobOutputDocument::Fail(std::string why) const {
    failure_ = std::move(why);
    return false;
}

bool JobOutputDocument::Refused() const {
    struct stat lst {};
    if (!LstatOk(path_, lst)) return false;  // nothing there: always created
    if (S_ISDIR(lst.st_mode)) return !Fail("is a folder");
    switch (rule_) {
        case JobExistingRule::kSkip:
            return !Fail(kJobLeftAsItIs);
        case JobExistingRule::kAppend: {
            struct stat st {};
            if (::stat(path_.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
                return !Fail("not a regular file to append to");
            return false;
        }
        default:
            return false;
    }
}

bool JobOutputDocument::Claim(const std::string& candidate) {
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

bool JobOutputDocument::OpenNew() {
    // The temporary name is short and fixed: one built from the output's own
    // name would pass the file-name limit for a long name. Beside the final name,
    // so the last step is a rename within one file system.
    size_t slash = final_path_.rfind('/');
    std::string tmpl = final_path_.substr(0, slash + 1) + ".tessaline-XXXXXX";
    {
        platform::CleanupHold hold;
        int fd = ::mkstemp(tmpl.data());
        if (fd < 0) {
            const int error = errno;
            Discard();
            return Fail(std::string("cannot create: ") + std::strerror(error));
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
        return Fail(BackendFailure("cannot create"));
    }
    return true;
}

bool JobOutputDocument::OpenNumbered() {
    for (int n = 1; n <= kMaxNumberedName; ++n) {
        if (Claim(JobNumberedName(path_, n, style_))) return OpenNew();
        if (errno != EEXIST) return Fail(CreateFailure());
    }
    return Fail("exists, and so do all its numbered names");
}

void JobOutputDocument::Discard() {
    platform::CleanupHold hold;
    if (remove_partial_.active()) ::unlink(write_path_.c_str());
    if (remove_reserved_.active()) ::unlink(final_path_.c_str());
    remove_partial_.Dismiss();
    remove_reserved_.Dismiss();
}

bool JobOutputDocument::Open() {
    if (tried_) return is_open();
    tried_ = true;
    if (Refused()) return false;
    if (!platform::CreateParentFolders(path_))
        return Fail(std::string("cannot create its folder: ") + std::strerror(errno));

    if (Claim(path_)) return OpenNew();
    if (errno != EEXIST) return Fail(CreateFailure());

    switch (rule_) {
        case JobExistingRule::kNumbered:
            return OpenNumbered();
        case JobExistingRule::kOverwrite:
            // The old file stays untouched until the new one is complete.
            final_path_ = path_;
            return OpenNew();
        case JobExistingRule::kAsk: {
            std::string chosen;
            if (!ask_ || !ask_(path_, chosen) || chosen.empty()) return OpenNumbered();
            // A name that is free now is reserved like any new output; one that is
            // taken (a folder is never replaced) is replaced once complete.
            if (platform::IsDirectory(chosen)) return Fail("is a folder");
            if (!platform::CreateParentFolders(chosen))
                return Fail(std::string("cannot create its folder: ") + std::strerror(errno));
            if (Claim(chosen)) return OpenNew();
            if (errno != EEXIST) return Fail(CreateFailure());
            final_path_ = chosen;
            return OpenNew();
        }
        case JobExistingRule::kAppend: {
            if (Refused()) return false;
            // Pages already flushed into the file go again if a signal ends the run.
            int64_t old_length = platform::RegularFileSize(path_);
            if (old_length <= 0) return Fail("empty: no PDF to append to");
            truncate_append_ = platform::ScopedCleanup::TruncateFile(path_, old_length);
            append_length_ = old_length;
            handle_ = backend_.Append(path_);
            if (handle_ <= 0) {
                handle_ = 0;
                truncate_append_.Dismiss();
                return Fail(BackendFailure("cannot append to it"));
            }
            appending_ = true;
            write_path_ = final_path_ = path_;
            return true;
        }
        default:
            return false;
    }
}

std::string JobOutputDocument::Finish() {
    if (!is_open()) return {};
    bool written = backend_.Close(handle_);
    handle_ = 0;
    if (!written) {
        write_failed_ = true;
        Fail(BackendFailure("cannot write"));
    }
    if (appending_) {
        // Written whole, or already cut back by the engine, which also leaves the
        // file as it was when no page went in.
        truncate_append_.Dismiss();
        return written && placed_pages_ > 0 ? final_path_ : std::string();
    }
    if (!written || placed_pages_ == 0) {
        Discard();
        return {};
    }
    platform::CleanupHold hold;  // renamed and forgotten together
    if (std::rename(write_path_.c_str(), final_path_.c_str()) != 0) {
        write_failed_ = true;
        Fail(std::string("cannot put it in place: ") + std::strerror(errno));
        Discard();
        return {};
    }
    remove_partial_.Dismiss();
    remove_reserved_.Dismiss();
    return final_path_;
}

void JobOutputDocument::Abandon() {
    if (!is_open()) return;
    backend_.Close(handle_);
    handle_ = 0;
    if (!appending_) {
        Discard();
        return;
    }
    platform::CleanupHold hold;  // cut back and forgotten together
    int fd = ::open(path_.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    bool cut = fd >= 0 && ::ftruncate(fd, append_length_) == 0;
    if (fd >= 0) ::close(fd);
    if (!cut) {
        write_failed_ = true;  // a signal that ends the run still tries again
        return;
    }
    truncate_append_.Dismiss();
}

void JobWrittenOutputs::Add(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) ids_.insert({st.st_dev, st.st_ino});
}

bool JobWrittenOutputs::Contains(const std::string& path) const {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && ids_.count({st.st_dev, st.st_ino}) > 0;
}

}  // namespace tess::jobs
