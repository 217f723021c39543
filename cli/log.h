#pragma once
// The run's log: records collected in memory and appended to the log file once.
#include <string>

#include "platform/local_time.h"

namespace tess::cli {

class CliLog {
  public:
    // Appends one record followed by CR LF. A CR or LF inside the record (a
    // file name may hold them) becomes '?', so that one record stays one line
    // and a name cannot forge records of its own.
    void Line(const std::string& record);
    const std::string& text() const { return text_; }
    void Clear() { text_.clear(); }

  private:
    std::string text_;
};

// "%d_%02d_%02d.log" of the local date, such as "2014_09_15.log".
std::string CliDailyLogName(const platform::LocalTime& date);

// The folder of the daily log: the program's folder when it is writable, else
// $XDG_STATE_HOME/tessaline/ (~/.local/state/tessaline/ when that is not set).
// Empty when neither can be named. Always ends in '/'.
std::string CliDailyLogFolder(const std::string& program_folder, bool program_folder_writable,
                              const char* xdg_state_home, const char* home);

// The file the log goes to: the -L path made absolute, or the daily log.
std::string CliLogFilePath(const std::string& log_path, const platform::LocalTime& date);

// Appends the whole text to `file` in one write, creating the folders on the way.
// False (and nothing reported) when it cannot be written.
bool CliWriteLogFile(const std::string& file, const std::string& text);

}  // namespace tess::cli
