#include "jobs/output_document.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "jobs/path_parts.h"
#include "platform/file_turn.h"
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
    failure_ = {
        .file = final_path(), .cause = std::move(why), .kind = common::FailureKind::kOutput};
    return false;
}

common::Failure JobOutputDocument::Blamed(common::Failure why) const {
    if (why.output()) {
        why.file = final_path();
        why.page = 0;
    }
    return why;
}

bool JobOutputDocument::Refused() const {
    struct stat lst {};
    if (!LstatOk(path_, lst)) return false;  // nothing there: always created
    if (S_ISDIR(lst.st_mode)) return !Fail("is a folder");
    switch (rule_) {
        case JobExistingRule::kSkip:
            left_as_it_is_ = true;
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

std::string JobOutputDocument::NextNumberedName() {
    while (number_ < kMaxNumberedName) {
        std::string name = JobNumberedName(path_, ++number_, style_);
        if (!platform::PathExists(name)) return name;  // a dangling link counts as taken
    }
    return {};
}

bool JobOutputDocument::OpenNew(const std::string& target, bool replacing) {
    final_path_ = target;
    replacing_ = replacing;
    if (!file_.Create(platform::FolderOf(target))) return Fail(CreateFailure());
    handle_ = backend_.Create(file_.write_path());
    if (handle_ <= 0) {
        handle_ = 0;
        file_.Discard();
        return Fail(BackendFailure("cannot create"));
    }
    return true;
}

bool JobOutputDocument::OpenNumbered() {
    std::string name = NextNumberedName();
    if (name.empty()) return Fail("exists, and so do all its numbered names");
    return OpenNew(name, false);
}

bool JobOutputDocument::Open() {
    if (tried_) return is_open();
    tried_ = true;
    if (Refused()) return false;
    if (!platform::CreateParentFolders(path_))
        return Fail(std::string("cannot create its folder: ") + std::strerror(errno));
    if (!platform::PathExists(path_)) return OpenNew(path_, false);

    switch (rule_) {
        case JobExistingRule::kNumbered:
            return OpenNumbered();
        case JobExistingRule::kOverwrite:
            // The old file stays untouched until the new one is complete.
            return OpenNew(path_, true);
        case JobExistingRule::kAsk: {
            std::string chosen;
            if (!ask_ || !ask_(path_, chosen) || chosen.empty()) return OpenNumbered();
            // A folder is never replaced.
            if (platform::IsDirectory(chosen)) return Fail("is a folder");
            if (!platform::CreateParentFolders(chosen))
                return Fail(std::string("cannot create its folder: ") + std::strerror(errno));
            return OpenNew(chosen, platform::PathExists(chosen));
        }
        case JobExistingRule::kAppend: {
            if (Refused()) return false;
            if (platform::RegularFileSize(path_) <= 0) return Fail("empty: no PDF to append to");
            handle_ = backend_.Append(path_);
            if (handle_ <= 0) {
                handle_ = 0;
                return Fail(BackendFailure("cannot append to it"));
            }
            // The size once this run has its turn on the file: another run may have
            // appended to it while this one waited. Opening wrote nothing yet, so it
            // is told before the first byte.
            append_length_ = platform::RegularFileSize(path_);
            if (append_notice_) append_notice_(path_, append_length_);
            appending_ = true;
            final_path_ = path_;
            return true;
        }
        default:
            return false;
    }
}

bool JobOutputDocument::TakeName() {
    using FolderFlush = platform::NewOutputFile::FolderFlush;
    if (replacing_) {
        if (file_.NameReplacing(final_path_, FolderFlush::kLater)) return true;
        return Fail(std::string("cannot put it in place: ") + std::strerror(errno));
    }
    // A name that something took while the document was written passes on to the
    // next free numbered name: nothing is ever replaced that was not meant to be.
    for (;;) {
        switch (file_.NameExclusively(final_path_, FolderFlush::kLater)) {
            case platform::NewOutputFile::Naming::kNamed:
                return true;
            case platform::NewOutputFile::Naming::kExists:
                final_path_ = NextNumberedName();
                if (final_path_.empty()) return Fail("exists, and so do all its numbered names");
                break;
            default:
                return Fail(std::string("cannot put it in place: ") + std::strerror(errno));
        }
    }
}

bool JobOutputDocument::Named(const JobKept& kept) {
    // A run appending to the file this one replaces is waited for before the
    // signals are held off: it may take long.
    if (replacing_ && !file_.AwaitTurnToReplace(final_path_))
        return Fail(std::string("cannot put it in place: ") + std::strerror(errno));
    bool named = false;
    {
        platform::CleanupHold hold;  // named and told as one step
        named = TakeName();
        if (named && kept) kept(final_path_);
    }
    // The new entry must survive a power cut too; the flush waits for the disk,
    // so it comes once the signals are let through again.
    if (named) platform::SyncFolder(platform::FolderOf(final_path_));
    return named;
}

std::string JobOutputDocument::Finish(const JobKept& kept) {
    if (!is_open()) return {};
    // An append keeps its turn on the file past the close, until its cut-back is
    // forgotten: no other run writes the file while a signal may still cut it.
    platform::FileTurnsKept turn;
    // Until the caller has kept what goes with it, a signal takes the append back.
    if (appending_) cut_back_ = platform::ScopedCleanup::TruncateFile(path_, append_length_);
    bool written = backend_.Close(handle_);
    handle_ = 0;
    if (!written) {
        write_failed_ = true;
        Fail(BackendFailure("cannot write"));
    }
    // An append was written whole, or the engine cut it back, which also leaves
    // the file as it was when no page went in.
    if (appending_) {
        const bool pages_kept = written && placed_pages_ > 0;
        platform::CleanupHold hold;  // kept, told and no more cut back as one step
        if (pages_kept && kept) kept(final_path_);
        cut_back_.Dismiss();
        return pages_kept ? final_path_ : std::string();
    }
    if (written && placed_pages_ > 0) {
        file_.ContentsFlushed();
        if (Named(kept)) return final_path_;
        write_failed_ = true;
    }
    file_.Discard();
    return {};
}

void JobOutputDocument::Abandon() {
    if (!is_open()) return;
    const int handle = std::exchange(handle_, 0);
    if (!appending_) {
        backend_.Close(handle);
        file_.Discard();
        return;
    }
    // Cut back by the document itself, before it lets the file go: once it has,
    // another run may be appending to it.
    if (!backend_.DiscardAppend(handle)) write_failed_ = true;
}

void JobWrittenOutputs::Add(const std::string& path) {
    ids_.insert(platform::KeyOfPath(path));
}

bool JobWrittenOutputs::Contains(const std::string& path) const {
    return ids_.count(platform::KeyOfPath(path)) > 0;
}

}  // namespace tess::jobs
