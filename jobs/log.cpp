#include "jobs/log.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"
#include "platform/paths.h"

namespace tess::jobs {

std::string JobOneLine(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) out += (c == '\r' || c == '\n') ? '?' : c;
    return out;
}

void JobLog::Line(const std::string& record) {
    text_ += JobOneLine(record);
    text_ += "\r\n";
}

std::string JobLog::FormatRecord(const std::string& tag, const std::string& value) {
    return JobOneLine(tag) + ": " + JobOneLine(value) + "\r\n";
}

void JobLog::Record(const std::string& tag, const std::string& value) {
    text_ += FormatRecord(tag, value);
}

void JobLog::KeepOnTermination(std::function<std::string()> file) {
    keep_file_ = std::move(file);
    if (!keep_file_) kept_.Dismiss();
}

void JobLog::Commit() {
    if (!keep_file_ || committed_ >= text_.size()) return;
    const std::string file = keep_file_();
    // The clean-up makes no folder: the log's is made now, as its end would.
    if (file.empty() || !platform::CreateParentFolders(file)) return;
    if (!kept_.active()) kept_ = platform::ScopedCleanup::AppendText();
    kept_.AddText(file, text_.substr(committed_));
    committed_ = text_.size();
}

void JobLog::WriteOut(const std::function<void(const std::string& text)>& write) {
    // Written and forgotten as one step for the signal path.
    platform::CleanupHold hold;
    write(text_);
    Clear();
}

void JobLog::Clear() {
    text_.clear();
    committed_ = 0;
    kept_.Dismiss();
}

std::string JobDailyLogName(const platform::LocalTime& date) {
    char name[64];
    std::snprintf(name, sizeof name, "%d_%02d_%02d.log", date.year, date.month, date.day);
    return name;
}

std::string JobFormatTimestamp(const platform::LocalTime& t) {
    char text[96];
    std::snprintf(text, sizeof text, "%d/%02d/%02d %d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return text;
}

std::string JobDailyLogFolder(const std::string& program_folder, bool program_folder_writable,
                              const char* xdg_state_home, const char* home) {
    return platform::LogFolder(program_folder, program_folder_writable, xdg_state_home, home);
}

std::string JobDefaultLogFolder() {
    return platform::ProgramLogFolder();
}

bool JobWriteLogFile(const std::string& file, const std::string& text, std::string* why) {
    errno = 0;
    if (!file.empty() && platform::CreateParentFolders(file) && platform::AppendToFile(file, text))
        return true;
    if (why) {
        const int error = errno;
        if (file.empty())
            *why = "no folder for it";
        else if (platform::IsDirectory(file))
            *why = "is a folder";
        else if (platform::PathExists(file) && !platform::IsRegularFile(file))
            *why = "not a regular file";
        else
            *why = std::strerror(error != 0 ? error : EIO);
    }
    return false;
}

namespace {

// The dialog log's chosen folder, ending in '/' (empty when none can be named).
std::string DialogLogFolder(const std::string& log_path, const std::string& program_folder) {
    std::string folder = log_path.empty() ? program_folder : platform::MakeAbsolute(log_path);
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

std::string JobDialogLogFile(const std::string& log_path, const platform::LocalTime& date) {
    const std::string name = JobDailyLogName(date);
    for (const std::string& folder :
         {DialogLogFolder(log_path, platform::ProgramFolder()),
          platform::LogFolder({}, false, std::getenv("XDG_STATE_HOME"), std::getenv("HOME"))}) {
        if (!folder.empty() && platform::CreateParentFolders(folder + name) &&
            platform::IsWritableFolder(folder))
            return folder + name;
    }
    return {};
}

JobLogOutcome JobWriteDialogLog(const std::string& log_path, const platform::LocalTime& date,
                                const std::string& text, const std::string& program_folder,
                                const char* xdg_state_home, const char* home) {
    JobLogOutcome out;
    const std::string name = JobDailyLogName(date);
    auto write_into = [&](const std::string& folder) {
        std::string why = "no folder for it";
        if (!folder.empty() && JobWriteLogFile(folder + name, text, &why)) {
            out.file = folder + name;
            return true;
        }
        out.reason = why;
        return false;
    };
    const std::string folder = DialogLogFolder(log_path, program_folder);
    if (write_into(folder)) return out;
    out.unwritable = folder;
    const std::string why = out.reason;
    const std::string fallback = platform::LogFolder({}, false, xdg_state_home, home);
    if (fallback != folder && write_into(fallback)) out.reason = why;
    return out;
}

JobLogOutcome JobWriteDialogLog(const std::string& log_path, const platform::LocalTime& date,
                                const std::string& text) {
    return JobWriteDialogLog(log_path, date, text, platform::ProgramFolder(),
                             std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

std::string JobLogNotice(const JobLogOutcome& outcome) {
    if (outcome.file.empty()) {
        return "The conversion log could not be written to " +
               (outcome.unwritable.empty() ? std::string("any folder") : outcome.unwritable) +
               ": " + outcome.reason;
    }
    if (outcome.unwritable.empty()) return {};
    // Said once a run: every later log goes the same way for the same reason.
    static std::atomic<bool> told{false};
    if (told.exchange(true)) return {};
    const size_t slash = outcome.file.rfind('/');
    return "The log folder " + outcome.unwritable + " cannot be written (" + outcome.reason +
           "); logs are written to " + outcome.file.substr(0, slash + 1) + " instead.";
}

std::string JobAppendRecord(const std::string& path, int64_t old_size, bool dialog_form) {
    const std::string value = path + " OldSize=" + std::to_string(old_size);
    if (dialog_form) return JobLog::FormatRecord("[Append]", value);
    JobLog line;
    line.Line("Append=" + value);
    return line.text();
}

}  // namespace tess::jobs
