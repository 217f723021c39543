#pragma once
// Conversion logs: records collected in memory while a run or job goes on and
// appended to the log file once, when it ends. Both programs write the daily
// file "%d_%02d_%02d.log"; each has its own record form.
//
// A run that SIGINT, SIGTERM, SIGHUP or the session's end stops before its end
// still leaves the records of what it had done: each time the records so far are
// final (an input's document written, in the step that gives it its name; a
// source about to be moved or deleted) the run commits them, and the termination
// clean-up appends what was committed, once, in place of the log the run would
// have written.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/local_time.h"
#include "platform/termination_cleanup.h"

namespace tess::jobs {

class JobLog {
  public:
    // From now on the committed records reach the file that `file` names (asked
    // at each commit, so that a run over midnight finds the day's file) when the
    // process is ended before the log is written. Empty: they are not kept.
    void KeepOnTermination(std::function<std::string()> file);
    // The records appended so far are final: what they tell has been done.
    void Commit();
    // The log's own end: `write` appends the whole text to the log file, and the
    // log is emptied. A termination meanwhile writes the records once, never
    // twice or not at all.
    void WriteOut(const std::function<void(const std::string& text)>& write);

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
    // Empties the log, the records kept for a termination too.
    void Clear();

  private:
    std::string text_;
    size_t committed_ = 0;  // the length of text_ that is final
    std::function<std::string()> keep_file_;
    platform::ScopedCleanup kept_;  // writes the committed records at a termination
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
// False when it cannot be written, with why in `why` when given ("is a folder",
// "not a regular file" or the system's words).
bool JobWriteLogFile(const std::string& file, const std::string& text, std::string* why = nullptr);

// What became of a dialog job's log.
struct JobLogOutcome {
    std::string file;        // where it was appended; empty when it could not be anywhere
    std::string unwritable;  // the folder it was meant for, when that could not be written
    std::string reason;      // why not (the system's words)
};

// The file JobWriteDialogLog appends to on `date`: in the chosen folder when it can
// be made and written, else in the fallback folder, its folders made. Empty when
// neither can be written.
std::string JobDialogLogFile(const std::string& log_path, const platform::LocalTime& date);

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
