#include "jobs/file_list_job.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <numeric>
#include <tuple>
#include <utility>

#include "api/conv.h"
#include "jobs/api_backend.h"
#include "jobs/document_settings.h"
#include "jobs/failure.h"
#include "jobs/log.h"
#include "jobs/output_document.h"
#include "jobs/page_builder.h"
#include "jobs/path_parts.h"
#include "platform/file_turn.h"
#include "platform/files.h"

namespace tess::jobs {

namespace {

// The last folder of `folder` ("/a/b/" -> "b"); "root" for "/".
std::string LastFolderName(const std::string& folder) {
    std::string f = folder;
    while (!f.empty() && f.back() == '/') f.pop_back();
    size_t slash = f.rfind('/');
    std::string name = slash == std::string::npos ? f : f.substr(slash + 1);
    return name.empty() ? std::string("root") : name;
}

// A folder of the settings file may have lost its trailing '/': the outputs
// still go inside it, not beside it.
std::string AsFolder(const std::string& folder) {
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

}  // namespace

std::string JobOutputNameFor(const std::string& path, int mode, const std::string& out_path0,
                             const std::string& out_path1, const std::string& out_path2) {
    const JobPathParts parts = JobSplitPath(path);
    switch (mode) {
        case kJobOnePdf:
            return out_path0;
        case kJobPdfPerImage:
            return AsFolder(out_path1) + parts.name + ".pdf";
        case kJobPdfPerFolder:
            return AsFolder(out_path2) + LastFolderName(parts.folder) + ".pdf";
        default:
            return {};
    }
}

bool JobNeedsResumeQuestion(const std::vector<JobRow>& rows, int mode) {
    if (mode != kJobPdfPerImage) return false;
    size_t done = std::count_if(rows.begin(), rows.end(), [](const JobRow& r) { return r.done; });
    return done > 0 && done < rows.size();
}

void JobResetRows(std::vector<JobRow>& rows) {
    for (auto& r : rows) {
        r.status = kJobStatusNone;
        r.reason.clear();
        r.done = false;
        r.written.reset();
    }
}

std::vector<size_t> JobFolderModeOrder(const std::vector<JobRow>& rows) {
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const JobPathParts pa = JobSplitPath(rows[a].path), pb = JobSplitPath(rows[b].path);
        return std::tie(pa.folder, pa.name, pa.extension) <
               std::tie(pb.folder, pb.name, pb.extension);
    });
    return order;
}

namespace {

// One job's run: its log, its outputs, its rows' outcomes.
class FileListRun {
  public:
    FileListRun(FileListJob& job, const FileListJobCallbacks& cb)
        : job_(job),
          cb_(cb),
          backend_([this](int handle) {
              JobApplyDocumentSettings(
                  handle, JobDocumentSettingsOf(job_.settings, JobSettingsFlavour::kFileList));
          }),
          builder_(job.settings, job.clock) {
        builder_.SetStop([this] { return Stopped(); });
    }

    FileListJobResult Run();

  private:
    bool Stopped() const { return job_.stop != nullptr && job_.stop->load(); }
    // Runs a callback without the Conversion API's lock: the page's thread may
    // need the API while it answers.
    template <typename Callback, typename... Args>
    void Tell(const Callback& callback, Args&&... args) {
        if (!callback) return;
        const bool held = api_lock_.owns_lock();
        if (held) api_lock_.unlock();
        callback(std::forward<Args>(args)...);
        if (held) api_lock_.lock();
    }
    void Log(const std::string& tag, const std::string& value) {
        Keep(tag, value);
        TellKept();
    }
    // Appends a record without telling it yet: records kept while a document
    // takes its name are told once that step is over (TellKept), as a callback
    // may wait for the page's thread.
    void Keep(const std::string& tag, const std::string& value) {
        std::string record = JobLog::FormatRecord(tag, value);
        log_.Append(record);
        untold_.push_back(std::move(record));
    }
    void TellKept() {
        for (const std::string& record : std::exchange(untold_, {})) Tell(cb_.log_record, record);
    }
    void Started(size_t row) { Tell(cb_.row_started, row); }
    void Handled() {
        ++handled_;
        Tell(cb_.progress, handled_, job_.rows.size());
    }
    // `written`: the PDF that holds the row's pages, empty when none does.
    void SetStatus(size_t row, bool ok, const std::string& reason,
                   const std::string& written = {}) {
        GiveStatus(row, ok ? kJobStatusSucceed : kJobStatusFailed,
                   ok               ? std::string()
                   : reason.empty() ? "not converted"
                                    : reason,
                   written);
    }
    void GiveStatus(size_t row, const std::string& status, const std::string& why,
                    const std::string& written = {}) {
        const bool ok = status == kJobStatusSucceed;
        job_.rows[row].status = status;
        job_.rows[row].reason = why;
        job_.rows[row].written = written;
        if (ok) ++result_.succeeded;
        if (status == kJobStatusFailed) ++result_.failed;
        Tell(cb_.row_status, row, status, why);
    }
    // The status of a row stopped before one of its pages: nothing of it was
    // kept.
    void RowStopped(size_t row, const std::string& why) {
        job_.rows[row].done = false;  // a resumed job converts it again
        GiveStatus(row, kJobStatusStopped, why);
    }
    // Keeps the first output that failed, for the one message of the job.
    void OutputFailed(const common::Failure& why) {
        if (result_.output_failure.empty()) result_.output_failure = why;
    }

    // Opens the output at `path`, or returns false. A name this job has already
    // written takes a numbered name, whatever the rule. Another run writing the
    // file (the PDF appended to) is waited for, until it is done or the job is
    // stopped: false then, with open_stopped_ true.
    bool OpenDocument(const std::string& path);
    // Every frame of the row into the open document; true when it had frames and
    // every one was placed, else false with `why` set (and `stopped` when a stop
    // ended it before one of its pages, none of which stays in the document).
    // `kept` tells whether any of its pages stays in the document: a file whose
    // later pages cannot be read keeps those before them.
    bool ConvertRow(size_t row, std::string& why, bool& stopped, bool& kept);
    // Ends the open document; true when it was written whole with a page in it,
    // else false with `why` set when the file itself failed. `kept` is told its
    // name as it takes it (see JobOutputDocument::Finish). A file it replaces
    // that another run writes is waited for until it is done or the job is
    // stopped: false then, with `stopped` set to why (the new file discarded).
    bool FinishDocument(common::Failure& why, std::string& stopped, const JobKept& kept = {});
    // Ends the open document and gives the rows converted into it their status
    // and their records: "[Output]" with the name of the file they went into,
    // then "[Input]" (unless `inputs_logged`) and "[State]" for each, "Succeed"
    // only once it was written. The records are final as the file takes its
    // name. Each row whose pages stay in the file written names it, failed or
    // not.
    void CloseDocument(bool inputs_logged = false);

    void RunOnePdf();
    void RunPerImage();
    void RunPerFolder();

    FileListJob& job_;
    const FileListJobCallbacks& cb_;
    std::unique_lock<std::mutex> api_lock_;
    JobApiBackend backend_;
    JobPageBuilder builder_;
    JobWrittenOutputs written_;
    std::unique_ptr<JobOutputDocument> doc_;
    struct Pending {
        size_t row;
        bool ok;
        std::string why;
        bool stopped;
        bool kept;  // some of its pages are in the document
    };
    std::vector<Pending> pending_;  // rows in the open document
    common::Failure open_failure_;  // why the last OpenDocument failed
    bool open_stopped_ = false;     // whether a stop ended it, waiting for the file
    JobLog log_;
    std::vector<std::string> untold_;  // records kept and not yet told
    size_t handled_ = 0;
    FileListJobResult result_;
};

bool FileListRun::OpenDocument(const std::string& path) {
    JobExistingRule rule = JobRuleFromExists(job_.exists);
    if (written_.Contains(path)) rule = JobExistingRule::kNumbered;
    JobAskExisting ask;
    if (cb_.ask_existing) {
        ask = [this](const std::string& existing, std::string& chosen) {
            bool answer = false;
            Tell(std::function<void()>([&] { answer = cb_.ask_existing(existing, chosen); }));
            return answer;
        };
    }
    doc_ = std::make_unique<JobOutputDocument>(backend_, path, rule, JobNumberStyle::kPlain,
                                               std::move(ask));
    if (job_.log == 1) {
        doc_->SetAppendNotice([this](const std::string& output, int64_t old_size) {
            JobWriteDialogLog(job_.log_path, JobNow(job_.clock),
                              JobAppendRecord(output, old_size, true));
        });
    }
    // Stop is pressed to end a job that waits for its turn on the file, too.
    platform::FileTurnStop wait_stop([this] { return Stopped(); });
    const bool opened = doc_->Open();
    // Only a wait the stop ended: a file that failed for a reason of its own
    // while Stop was pressed says why.
    open_stopped_ = !opened && wait_stop.ended_a_wait();
    if (!opened) {
        open_failure_ = doc_->failure();
        // The user's own stop is no failure to tell.
        if (!open_stopped_) OutputFailed(open_failure_);
        doc_.reset();
        return false;
    }
    builder_.StartDocument(doc_->handle());
    result_.final_output = doc_->final_path();
    Tell(cb_.output_opened, doc_->final_path());
    return true;
}

bool FileListRun::ConvertRow(size_t row, std::string& why, bool& stopped, bool& kept) {
    const std::string& path = job_.rows[row].path;
    // The document counts the pages placed in it, less those taken back out
    // (a stop, a file that changed while it was read).
    const int placed_before = doc_->placed_pages();
    const JobFileResult r = builder_.BuildFile(path, *doc_);
    kept = doc_->placed_pages() > placed_before;
    why = common::FailureLine(r.reason);
    stopped = r.stopped;
    // The user's own stop is no failure to explain.
    if (!r.complete && !r.stopped && result_.message.empty())
        result_.message = JobFileMessage(r, path);
    return r.complete;
}

bool FileListRun::FinishDocument(common::Failure& why, std::string& stopped, const JobKept& kept) {
    if (!doc_) return false;
    // A page with empty cells is finished like a full one before the close.
    builder_.FinishPage();
    const std::string replaced = doc_->final_path();
    // Stop is pressed to end a wait for the turn on the file replaced, too.
    platform::FileTurnStop wait_stop([this] { return Stopped(); });
    std::string written = doc_->Finish(kept);
    if (wait_stop.ended_a_wait()) stopped = JobStoppedReplacingReason(replaced);
    if (!written.empty()) {
        written_.Add(written);
        result_.final_output = written;  // a numbered name is settled only now
        if (doc_->appended() && job_.settings.security == 1)
            result_.notices.push_back(JobSecurityNotAppliedNotice(written));
    }
    // The user's own stop is no failure to tell.
    why = stopped.empty() ? doc_->failure() : common::Failure();
    OutputFailed(why);
    result_.final_output_written = !written.empty();
    doc_.reset();
    return !written.empty();
}

void FileListRun::CloseDocument(bool inputs_logged) {
    if (!doc_) return;
    bool recorded = false;
    std::string stopped;  // why the document was discarded at a stop
    auto records = [&](const std::string& output, bool written) {
        Keep("[Output]", output);
        for (const auto& p : pending_) {
            if (!inputs_logged) Keep("[Input]", job_.rows[p.row].path);
            Keep("[State]", p.ok && written ? kJobStatusSucceed : kJobStatusFailed);
            // A row stopped before one of its pages, or before its document
            // replaced a file, says so after its "Failed".
            if (p.stopped)
                Keep("[State]", p.why);
            else if (p.ok && !stopped.empty())
                Keep("[State]", stopped);
        }
        log_.Commit();
        recorded = true;
    };
    const std::string requested = doc_->path();
    common::Failure file_failure;
    const bool written = FinishDocument(file_failure, stopped,
                                        [&](const std::string& name) { records(name, true); });
    if (!recorded) records(requested, written);  // the document is lost for good
    TellKept();
    // The name the file took; a numbered name is settled only as it takes it.
    const std::string written_to = written ? result_.final_output : std::string();
    for (const auto& p : pending_) {
        if (p.stopped)
            RowStopped(p.row, p.why);
        else if (p.ok && !stopped.empty())
            RowStopped(p.row, stopped);
        else
            SetStatus(p.row, p.ok && written, p.ok ? file_failure.cause : p.why,
                      p.ok || p.kept ? written_to : std::string());
    }
    pending_.clear();
}

void FileListRun::RunOnePdf() {
    Log("[Time]", JobFormatTimestamp(JobNow(job_.clock)));
    if (!OpenDocument(job_.out_path0)) {
        Log("[Output]", job_.out_path0);
        if (open_stopped_) {
            // No row was begun: each stays as it was.
            Log("[State]", JobStoppedWaitingReason(job_.out_path0));
            return;
        }
        Log("[State]", "Create Failed");
        // Nothing was converted: every row failed.
        for (size_t i = 0; i < job_.rows.size(); ++i) SetStatus(i, false, open_failure_.cause);
        return;
    }
    for (size_t i = 0; i < job_.rows.size() && !Stopped(); ++i) {
        Started(i);
        std::string why;
        bool stopped = false, kept = false;
        const bool ok = ConvertRow(i, why, stopped, kept);
        pending_.push_back({i, ok, why, stopped, kept});
        Handled();
    }
    CloseDocument();
}

void FileListRun::RunPerImage() {
    for (size_t i = 0; i < job_.rows.size() && !Stopped(); ++i) {
        Started(i);
        JobRow& row = job_.rows[i];
        if (job_.resume && row.done) {
            Handled();
            continue;
        }
        row.done = true;  // a row that fails stays done: resuming does not retry it
        const std::string output = JobOutputNameFor(row.path, kJobPdfPerImage, job_.out_path0,
                                                    job_.out_path1, job_.out_path2);
        Log("[Time]", JobFormatTimestamp(JobNow(job_.clock)));
        Log("[Input]", row.path);
        if (OpenDocument(output)) {
            std::string why;
            bool stopped = false, kept = false;
            const bool ok = ConvertRow(i, why, stopped, kept);
            pending_.push_back({i, ok, why, stopped, kept});
            // A stopped row's own PDF is discarded as a failed one is: no file
            // is left, an append is cut back.
            if (stopped) {
                builder_.FinishPage();
                doc_->Abandon();
            }
            CloseDocument(true);
        } else {
            Log("[Output]", output);
            Log("[State]", kJobStatusFailed);
            const bool stopped = open_stopped_;
            if (stopped) Log("[State]", JobStoppedWaitingReason(output));
            log_.Commit();  // no document of this row was made
            if (stopped)
                RowStopped(i, JobStoppedWaitingReason(output));
            else
                SetStatus(i, false, open_failure_.cause);
        }
        Handled();
    }
}

void FileListRun::RunPerFolder() {
    // Folder order, so each folder's rows meet once (the page did the same).
    std::vector<size_t> order = JobFolderModeOrder(job_.rows);
    std::vector<JobRow> sorted;
    sorted.reserve(order.size());
    for (size_t i : order) sorted.push_back(std::move(job_.rows[i]));
    job_.rows = std::move(sorted);

    // A new document begins with every new folder. Two folders of the same name
    // give the same output name; the second takes a numbered name then.
    std::string current;
    bool have_current = false, opened = false;
    for (size_t i = 0; i < job_.rows.size() && !Stopped(); ++i) {
        Started(i);
        const std::string& path = job_.rows[i].path;
        // Folders are compared with case: "Scans" and "scans" are two here.
        const std::string folder = JobSplitPath(path).folder;
        if (!have_current || folder != current) {
            CloseDocument();
            have_current = true;
            current = folder;
            const std::string output = JobOutputNameFor(path, kJobPdfPerFolder, job_.out_path0,
                                                        job_.out_path1, job_.out_path2);
            Log("[Time]", JobFormatTimestamp(JobNow(job_.clock)));
            opened = OpenDocument(output);
            if (!opened && open_stopped_) {
                // The folder's rows were not begun: each stays as it was.
                Log("[Output]", output);
                Log("[State]", JobStoppedWaitingReason(output));
                log_.Commit();
                break;
            }
            if (!opened) {
                Log("[Output]", output);
                Log("[State]", "Create Failed");
                log_.Commit();
            }
        }
        if (opened) {
            std::string why;
            bool stopped = false, kept = false;
            const bool ok = ConvertRow(i, why, stopped, kept);
            pending_.push_back({i, ok, why, stopped, kept});
        } else {
            SetStatus(i, false, open_failure_.cause);
        }
        Handled();
    }
    CloseDocument();
}

FileListJobResult FileListRun::Run() {
    // A job ended by a signal or the session's end still logs what it did.
    if (job_.log == 1) {
        log_.KeepOnTermination(
            [this] { return JobDialogLogFile(job_.log_path, JobNow(job_.clock)); });
    }
    if (job_.api_mutex != nullptr) api_lock_ = std::unique_lock<std::mutex>(*job_.api_mutex);
    switch (job_.mode) {
        case kJobOnePdf:
            RunOnePdf();
            break;
        case kJobPdfPerImage:
            RunPerImage();
            break;
        case kJobPdfPerFolder:
            RunPerFolder();
            break;
        default:
            break;  // no output mode: nothing to convert into
    }
    if (api_lock_.owns_lock()) api_lock_.unlock();
    if (!builder_.watermark_failure().empty())
        result_.notices.push_back(
            JobWatermarkNotice(job_.settings.imgWatermark, builder_.watermark_failure()));
    result_.stopped = Stopped();
    result_.log_text = log_.text();
    // The log first: an after-conversion action may end the session.
    if (job_.log == 1) {
        JobLogOutcome written;
        log_.WriteOut([&](const std::string& text) {
            written = JobWriteDialogLog(job_.log_path, JobNow(job_.clock), text);
        });
        result_.log_file = written.file;
        result_.log_notice = JobLogNotice(written);
    }
    if (!result_.stopped && cb_.after_conversion) {
        const std::string target = job_.mode == kJobOnePdf        ? result_.final_output
                                   : job_.mode == kJobPdfPerImage ? job_.out_path1
                                                                  : job_.out_path2;
        cb_.after_conversion(job_.after, target);
    }
    return result_;
}

}  // namespace

FileListJobResult JobRunFileList(FileListJob& job, const FileListJobCallbacks& callbacks) {
    return FileListRun(job, callbacks).Run();
}

}  // namespace tess::jobs
