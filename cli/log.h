#pragma once
// The run's log: records collected in memory and appended to the log file once.
#include <string>

#include "jobs/log.h"
#include "platform/local_time.h"

namespace tess::cli {

// Line() appends one record followed by CR LF; a CR or LF inside the record (a
// file name may hold them) becomes '?'.
using CliLog = jobs::JobLog;

// "%d_%02d_%02d.log" of the local date, such as "2014_09_15.log".
inline std::string CliDailyLogName(const platform::LocalTime& date) {
    return jobs::JobDailyLogName(date);
}

// The folder of the daily log: the program's folder when it is writable, else
// $XDG_STATE_HOME/tessaline/ (~/.local/state/tessaline/ when that is not set).
// Empty when neither can be named. Always ends in '/'.
inline std::string CliDailyLogFolder(const std::string& program_folder,
                                     bool program_folder_writable, const char* xdg_state_home,
                                     const char* home) {
    return jobs::JobDailyLogFolder(program_folder, program_folder_writable, xdg_state_home, home);
}

// The file the log goes to: the -L path made absolute, or the daily log.
std::string CliLogFilePath(const std::string& log_path, const platform::LocalTime& date);

// Appends the whole text to `file` in one write, creating the folders on the way.
// False (and nothing reported) when it cannot be written.
inline bool CliWriteLogFile(const std::string& file, const std::string& text) {
    return jobs::JobWriteLogFile(file, text);
}

}  // namespace tess::cli
