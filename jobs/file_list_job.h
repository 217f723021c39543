#pragma once
// The file-list conversion job of the dialog program, without any window: it
// converts the rows of the file list into PDF documents (all into one, one per
// image, or one per folder), applies the rule for outputs that already exist,
// lays out and decorates every page, reports each row's status and the log
// records through callbacks, writes the log and then asks for the
// after-conversion action. The page shows what the callbacks tell it; it runs
// JobRunFileList on a worker thread and sets the stop flag from its own.
#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/failure.h"
#include "jobs/clock.h"
#include "jobs/convert_settings.h"

namespace tess::jobs {

// Texts of the file-list page that belong to the job.
inline constexpr const char* kJobStatusNone = "-";
inline constexpr const char* kJobStatusSucceed = "Succeed";
inline constexpr const char* kJobStatusFailed = "Failed";
// A row the job was converting when Stop was pressed: nothing of it was kept.
inline constexpr const char* kJobStatusStopped = "Stopped";
inline constexpr const char* kJobNoFilesMessage = "Can't convert, please add files first!";
inline constexpr const char* kJobResumeQuestion =
    "Some files has been processed,\r\nYes = Continue convert, No = New convert";

// "outMode".
enum JobOutputMode {
    kJobOnePdf = 0,        // every row into outPath0
    kJobPdfPerImage = 1,   // outPath1 + the image's name without extension + ".pdf"
    kJobPdfPerFolder = 2,  // outPath2 + the name of the image's folder + ".pdf"
};

// "exists": 0 ask, 1 overwrite, 2 numbered name (the default), 3 append.
enum JobExists {
    kJobExistsAsk = 0,
    kJobExistsOverwrite = 1,
    kJobExistsNumbered = 2,
    kJobExistsAppend = 3,
};

// One row of the file list.
struct JobRow {
    std::string path;                     // the image file
    bool done = false;                    // mode 1: converted by an earlier job (resume)
    std::string status = kJobStatusNone;  // written by the job
    // Why the row failed ("the file ends early, before its page directory
    // (libtiff: ...)", "cannot create: Permission denied") or where it was
    // stopped; empty unless its status is "Failed" or "Stopped".
    std::string reason = {};
    // Once the job has given the row its status: the PDF its pages went into,
    // by the name the existing-output rule gave (a numbered name, the file chosen
    // to replace, the PDF appended to), for a row that failed with some of its
    // pages kept too; empty when none of its pages is in a PDF (nothing could be
    // read, its document was not written, or it was stopped). Without a value
    // while no job has dealt with the row: it goes to the PDF planned for it.
    std::optional<std::string> written = {};
};

// Column 3 of a row: the output the row goes to in `mode` (a folder ends in '/').
// Mode 2 takes the name of the folder holding the file ("root" for a file in
// "/"). Other modes give empty.
std::string JobOutputNameFor(const std::string& path, int mode, const std::string& out_path0,
                             const std::string& out_path1, const std::string& out_path2);

// Before the job starts (on the page's thread):
// - mode 1 asks kJobResumeQuestion when this is true (some but not all rows done);
bool JobNeedsResumeQuestion(const std::vector<JobRow>& rows, int mode);
// - unless the answer was Yes, and always in modes 0 and 2, every row is reset
//   (status "-", done false, no PDF written);
void JobResetRows(std::vector<JobRow>& rows);
// - mode 2 puts the rows in folder order: by folder, then by name, byte by byte
//   with case. The result lists the old row indices in their new order; the page
//   moves its rows (and anything kept per row) the same way. The job itself
//   sorts its rows by the same rule, so the two orders agree.
std::vector<size_t> JobFolderModeOrder(const std::vector<JobRow>& rows);

// Told while the job runs, on the job's thread, never while the job holds the
// API mutex. Row numbers index job.rows (in mode 2 after the sort above). Every
// callback may be empty.
struct FileListJobCallbacks {
    // The row being converted now (the page selects it and shows it).
    std::function<void(size_t row)> row_started;
    // A row's status: "Succeed" once its document was closed and written,
    // "Stopped" when the stop came before one of its pages, "Failed" otherwise,
    // with the reason the row keeps (empty for "Succeed"). The row's `written`
    // in job.rows is set by then.
    std::function<void(size_t row, const std::string& status, const std::string& reason)>
        row_status;
    // Rows handled so far, of `total`.
    std::function<void(size_t handled, size_t total)> progress;
    // One log record as it goes into the log text ("[Input]: /a/b.tif\r\n").
    std::function<void(const std::string& record)> log_record;
    // A document was opened under this final name (after the existing-output
    // rule); the page's output box shows it in mode 0.
    std::function<void(const std::string& final_path)> output_opened;
    // Rule 0 (ask) on an output that exists: true with `chosen` set to the file to
    // replace, false (Cancel) for the numbered name. The page answers it from its
    // own thread while the job waits.
    std::function<bool(const std::string& existing, std::string& chosen)> ask_existing;
    // Called once at the very end, after the log file was written, unless the job
    // was stopped: the "after" action with its target (mode 0 the final output
    // name, mode 1 outPath1, mode 2 outPath2). The page runs it; coming after the
    // log is written, an exit or a shut-down cannot lose the log.
    std::function<void(int action, const std::string& target)> after_conversion;
};

struct FileListJob {
    ConvertSettings settings;
    std::vector<JobRow> rows;
    int mode = kJobOnePdf;            // "outMode"
    std::string out_path0;            // "outPath0": the PDF of mode 0
    std::string out_path1;            // "outPath1": the folder of mode 1 (ending in '/')
    std::string out_path2;            // "outPath2": the folder of mode 2 (ending in '/')
    int exists = kJobExistsNumbered;  // "exists"
    bool resume = false;              // mode 1: Yes to the resume question (done rows are skipped)
    int after = 0;                    // "after": the after-conversion action
    int log = 0;                      // "log": 1 writes the log file
    std::string log_path;             // "logpath": its folder; empty for the default
    JobClock clock;                   // empty: the machine's clock
    // Polled before every row and every page. The row being converted stops
    // before its next page and none of its pages is kept: its own PDF is not
    // written (an append is cut back), a PDF it shares keeps the rows before it.
    const std::atomic<bool>* stop = nullptr;
    // The Conversion API is used by one thread at a time: when set, the job
    // holds this mutex while it uses the API and lets it go while a callback
    // runs (so the page's thread can answer the ask callback with the API).
    std::mutex* api_mutex = nullptr;
};

struct FileListJobResult {
    bool stopped = false;
    int succeeded = 0;                  // rows "Succeed"
    int failed = 0;                     // rows "Failed"
    std::string final_output;           // mode 0: the document last opened, after the rule
    bool final_output_written = false;  // true when that document was written
    std::string log_text;               // the job's whole log text
    std::string log_file;               // where it was appended; empty when not written
    // What the user is told about the log (JobLogNotice); empty when all is well.
    std::string log_notice;
    std::string message;  // why a frame was not placed (the first reason met), for the user
    // The first output that could not be created or written, and why
    // ("/out/a.pdf: cannot create: Permission denied"). Empty when none failed.
    common::Failure output_failure;
    // What the user is told beside the rows, which it does not make fail: the
    // image watermark left out of the pages and why, each PDF appended to that
    // keeps its own security though password security was asked for.
    std::vector<common::Failure> notices;
};

// Runs the job to its end (or to the stop flag). Rows' `status`, `done` and
// `written` are updated in job.rows as the callbacks tell them.
FileListJobResult JobRunFileList(FileListJob& job, const FileListJobCallbacks& callbacks);

}  // namespace tess::jobs
