// The file-list page's side of a conversion: Convert and Stop, the questions
// asked before and during the job, and the rows' statuses shown as the job on
// the worker thread reports them. The job itself knows no window.
#include <QButtonGroup>
#include <QLineEdit>
#include <QTreeWidget>
#include <chrono>
#include <future>
#include <memory>

#include "common/failure.h"
#include "gui/file_list_page.h"
#include "gui/logic/after_conversion.h"
#include "gui/logic/api_lock.h"
#include "gui/logic/settings_file.h"
#include "gui/message_box.h"
#include "gui/pictures.h"
#include "gui/sheet_controls.h"
#include "jobs/file_list_job.h"

namespace tess::gui {

namespace {

const char kStoppingCaption[] = "Stopping\u2026";

// Runs `call` on the page's own thread as soon as its event loop gets to it;
// dropped when the page is gone or closing by then.
template <class Call>
void OnPageThread(CFileListPage* page, Call&& call) {
    QMetaObject::invokeMethod(page, std::forward<Call>(call), Qt::QueuedConnection);
}

}  // namespace

void CFileListPage::EnableControls(bool enable) {
    for (QWidget* w : ControlsOffWhileConverting()) w->setEnabled(enable);
    emit ConvertingChanged(enable ? 0 : 1);
}

void CFileListPage::ShowConvertButton(bool stop) {
    convert_->SetIconId(stop ? kIconStop : kIconConvert);
    convert_->setText(stop ? "Stop" : "Convert");
}

void CFileListPage::OnConvert() {
    if (running_) {
        // The worker notices before its next row or page and ends there; until
        // then the button says that it is stopping, and takes no second click.
        stop_ = true;
        convert_->setText(kStoppingCaption);
        convert_->setEnabled(false);
        return;
    }
    if (files_.empty()) {
        if (prompts_.error) prompts_.error(this, jobs::kJobNoFilesMessage);
        return;
    }
    Join();  // a finished job's thread may still be ending

    auto job = std::make_unique<jobs::FileListJob>();
    job->exists = SettingsReadInt("exists", jobs::kJobExistsNumbered);
    job->after = SettingsReadInt("after", 0);
    job->log = SettingsReadInt("log", 0);
    job->log_path = SettingsReadText("logpath", "");
    running_ = true;
    stop_ = false;
    ShowConvertButton(true);
    EnableControls(false);

    std::vector<jobs::JobRow> rows = files_.JobRows();
    job->resume = jobs::JobNeedsResumeQuestion(rows, out_.mode) && prompts_.ask_yes_no &&
                  prompts_.ask_yes_no(this, jobs::kJobResumeQuestion);
    if (!job->resume) jobs::JobResetRows(rows);
    if (out_.mode == jobs::kJobPdfPerFolder) {
        // The job converts folder by folder; the list shows the rows in that
        // order, so the statuses it reports land on the right rows.
        std::vector<size_t> order = jobs::JobFolderModeOrder(rows);
        files_.Reorder(order);
        std::vector<jobs::JobRow> sorted;
        for (size_t i : order) sorted.push_back(rows[i]);
        rows = std::move(sorted);
    }
    files_.TakeJobRows(rows);
    // Until the job says otherwise, each row it converts names the PDF planned
    // for it, not the one an earlier job wrote (rows a resumed job passes over,
    // and those it stopped, keep what they name until it gets to them).
    files_.RefreshOutputs(out_);
    ShowAllRows();

    job->settings = settings_;
    job->rows = std::move(rows);
    job->mode = out_.mode;
    job->out_path0 = out_.path0;
    job->out_path1 = out_.path1;
    job->out_path2 = out_.path2;
    job->clock = job_clock_;
    job->stop = &stop_;
    job_ = std::move(job);
    worker_ = std::thread([this] { RunJob(); });
}

// On the worker thread. Every callback either only reads the job it was given
// or hands its news to the page's thread.
void CFileListPage::RunJob() {
    jobs::FileListJobCallbacks events;
    events.row_started = [this](size_t row) {
        OnPageThread(this, [this, row] {
            if (!closing_) SelectRow(static_cast<int>(row));
        });
    };
    events.row_status = [this](size_t row, const std::string& status, const std::string& reason) {
        // The job has set the PDF that holds the row's pages by now, on this
        // thread; the page's thread reads the job's rows only once it has ended.
        const std::string written = job_->rows[row].written.value_or(std::string());
        OnPageThread(this, [this, row, status, reason, written] {
            if (closing_ || row >= files_.size()) return;
            files_.SetStatus(row, status, reason);
            files_.SetWritten(row, written);
            ShowRow(row);
        });
    };
    events.output_opened = [this](const std::string& final_path) {
        if (job_->mode != jobs::kJobOnePdf) return;
        OnPageThread(this, [this, final_path] {
            if (!closing_) ShowPath(output_box_, FromUtf8(final_path));
        });
    };
    events.ask_existing = [this](const std::string& existing, std::string& chosen) {
        return AskExistingOutput(existing, chosen);
    };
    events.after_conversion = [this](int action, const std::string& target) {
        // The log is written by now, so neither an exit nor a shut-down loses it.
        AfterConversionRunner runner(*system_actions_, [this] { emit QuitRequested(); });
        runner.Arm(action, target);
        runner.LogsWritten();
    };
    {
        // The Conversion API serves one thread at a time; nothing on the page's
        // thread calls it while a job runs (its controls are off).
        ConvApiLock lock;
        const jobs::FileListJobResult result = jobs::JobRunFileList(*job_, events);
        job_message_ = result.message;
        job_output_failure_ = common::FailureLine(result.output_failure);
        job_output_written_ = result.final_output_written;
        job_log_notice_ = result.log_notice;
        job_notices_.clear();
        for (const common::Failure& notice : result.notices)
            job_notices_ += (job_notices_.empty() ? "" : "\n") + common::FailureLine(notice);
    }
    OnPageThread(this, [this] { JobEnded(); });
}

bool CFileListPage::AskExistingOutput(const std::string& existing, std::string& chosen) {
    // The page's thread shows the dialog while this thread waits. A page that
    // closes meanwhile answers Cancel, so the worker never waits for a dialog
    // that will not come.
    auto answer = std::make_shared<std::promise<QString>>();
    std::future<QString> future = answer->get_future();
    OnPageThread(this, [this, answer, existing] {
        QString path;
        if (!closing_ && prompts_.ask_existing_output)
            path = prompts_.ask_existing_output(this, FromUtf8(existing));
        answer->set_value(path);
    });
    while (future.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        if (closing_) return false;
    }
    QString path = future.get();
    if (path.isEmpty()) return false;
    chosen = path.toStdString();
    return true;
}

void CFileListPage::JobEnded() {
    Join();
    if (closing_) return;
    // The job's copy of the rows carries the done flags a later resume reads.
    if (job_) files_.TakeJobRows(job_->rows);
    ShowAllRows();
    running_ = false;
    stop_ = false;
    if (!files_.empty()) SelectRow(0);
    ShowConvertButton(false);
    convert_->setEnabled(true);
    EnableControls(true);
    // A numbered name shown while the job ran is gone again when nothing was
    // written under it.
    if (out_.mode == jobs::kJobOnePdf && !job_output_written_)
        ShowPath(output_box_, FromUtf8(out_.path0));
    // One message per job. An output that could not be made or written comes
    // first: every row behind it failed for that one reason. Otherwise the first
    // reason met tells the user what to change (margins that leave no room, an
    // image that cannot be read); each failed row shows its own as a tooltip.
    if (!job_output_failure_.empty() && prompts_.error)
        prompts_.error(this, FromUtf8(kOutputFailedMessage + job_output_failure_));
    else if (!job_message_.empty() && prompts_.error)
        prompts_.error(this, FromUtf8(job_message_));
    // What the rows cannot show: a watermark left out, security not applied.
    if (!job_notices_.empty() && prompts_.error) prompts_.error(this, FromUtf8(job_notices_));
    if (!job_log_notice_.empty() && prompts_.error) prompts_.error(this, FromUtf8(job_log_notice_));
}

void CFileListPage::Join() {
    if (worker_.joinable()) worker_.join();
}

void CFileListPage::StopWorkers() {
    closing_ = true;
    stop_ = true;
    Join();
}

}  // namespace tess::gui
