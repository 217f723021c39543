#pragma once
// Conversion logs: records collected in memory while a run or job goes on and
// appended to the log file once, when it ends. Both programs write the daily
// file "%d_%02d_%02d.log"; each has its own record form.
#include <cstdint>
#include <string>

#include "platform/local_time.h"

namespace tess::jobs {

class JobLog {
  public:
    // The command line's form: the record as it is, then CR LF.
    void Line(const std::string& record);
    // The dialog program's form: "tag: value" then CR LF, such as
    // "[Input]: /scans/a.tif". Records are never cut, however long.
    void Record(const std::string& tag, const std::string& value);
    // What Record would append, without appending it.
    static std::string FormatRecord(const std::string& tag, const std::string& value);
    // Appends text already formatted by FormatRecord.
    void Append(const std::string& records) { text_ += records; }

    const std::string& text() const { return text_; }
    void Clear() { text_.clear(); }

  private:
    std::string text_;
};

// A CR or LF inside a record (a file name may hold them) becomes '?', so that
// one record stays one line and a name cannot forge records of its own.
std::string JobOneLine(const std::string& text);

// "%d_%02d_%02d.log" of the local date, such as "2014_09_15.log".
std::string JobDailyLogName(const platform::LocalTime& date);

// "[Time]" records: "%d/%02d/%02d %d:%02d:%02d", such as "2014/09/15 9:05:07".
std::string JobFormatTimestamp(const platform::LocalTime& time);

// The folder of the daily log when none is chosen: the program's folder when it
// is writable, else $XDG_STATE_HOME/tessaline/ (~/.local/state/tessaline/ when
// that is not set). Empty when neither can be named. Always ends in '/'.
std::string JobDailyLogFolder(const std::string& program_folder, bool program_folder_writable,
                              const char* xdg_state_home, const char* home);

// JobDailyLogFolder for this program and the environment it runs in.
std::string JobDefaultLogFolder();

// The record of an append about to begin, in the command line's form
// ("Append=PATH OldSize=N") or the dialog program's ("[Append]: PATH OldSize=N").
// It goes to the log file at once, not with the rest of the run's records: a run
// killed outright writes no log at its end.
std::string JobAppendRecord(const std::string& path, int64_t old_size, bool dialog_form);

// Appends the whole text to `file` in one write, creating the folders on the way.
// False (and nothing reported) when it cannot be written.
bool JobWriteLogFile(const std::string& file, const std::string& text);

// What became of a dialog job's log.
struct JobLogOutcome {
    std::string file;        // where it was appended; empty when it could not be anywhere
    std::string unwritable;  // the folder it was meant for, when that could not be written
    std::string reason;      // why not (the system's words)
};

// Appends `text` to the dialog program's daily log of `date` in its folder:
// `log_path` (the "logpath" setting, made absolute) or, when that is empty,
// `program_folder`. When that folder cannot be written the log goes to the one
// tessaline-cli falls back to, $XDG_STATE_HOME/tessaline/ (or
// ~/.local/state/tessaline/).
JobLogOutcome JobWriteDialogLog(const std::string& log_path, const platform::LocalTime& date,
                                const std::string& text, const std::string& program_folder,
                                const char* xdg_state_home, const char* home);
// The same for this program and the environment it runs in.
JobLogOutcome JobWriteDialogLog(const std::string& log_path, const platform::LocalTime& date,
                                const std::string& text);

// What the user is told about a log: that it could not be written anywhere, or
// (the first time in a run only) that it went to the fallback folder; empty
// otherwise.
std::string JobLogNotice(const JobLogOutcome& outcome);

}  // namespace tess::jobs
