#include "cli/log.h"

#include <cstdio>
#include <cstdlib>

#include "platform/paths.h"

namespace tess::cli {

void CliLog::Line(const std::string& record) {
    for (char c : record) text_ += (c == '\r' || c == '\n') ? '?' : c;
    text_ += "\r\n";
}

std::string CliDailyLogName(const platform::LocalTime& date) {
    char name[64];
    std::snprintf(name, sizeof name, "%d_%02d_%02d.log", date.year, date.month, date.day);
    return name;
}

std::string CliDailyLogFolder(const std::string& program_folder, bool program_folder_writable,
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

std::string CliLogFilePath(const std::string& log_path, const platform::LocalTime& date) {
    if (!log_path.empty()) return platform::MakeAbsolute(log_path);
    std::string program = platform::ProgramFolder();
    std::string folder = CliDailyLogFolder(program, platform::IsWritableFolder(program),
                                           std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
    return folder.empty() ? std::string() : folder + CliDailyLogName(date);
}

bool CliWriteLogFile(const std::string& file, const std::string& text) {
    if (file.empty() || !platform::CreateParentFolders(file)) return false;
    return platform::AppendToFile(file, text);
}

}  // namespace tess::cli
