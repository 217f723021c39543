#include "jobs/log.h"

#include <cstdio>
#include <cstdlib>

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

std::string JobDialogLogFile(const std::string& log_path, const platform::LocalTime& date) {
    std::string folder;
    if (!log_path.empty()) {
        folder = platform::MakeAbsolute(log_path);
        if (folder.empty()) return {};
        if (folder.back() != '/') folder += '/';
    } else {
        folder = JobDefaultLogFolder();
        if (folder.empty()) return {};
    }
    return folder + JobDailyLogName(date);
}

bool JobWriteLogFile(const std::string& file, const std::string& text) {
    if (file.empty() || !platform::CreateParentFolders(file)) return false;
    return platform::AppendToFile(file, text);
}

}  // namespace tess::jobs
