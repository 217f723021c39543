#include "gui/watch_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QThread>
#include <algorithm>
#include <array>
#include <cstdlib>

#include "common/edition.h"
#include "common/failure.h"
#include "gui/existing_output_dialog.h"
#include "gui/logic/after_conversion.h"
#include "gui/logic/api_lock.h"
#include "gui/logic/app_helper.h"
#include "gui/logic/file_list.h"
#include "gui/logic/file_list_settings.h"
#include "gui/logic/settings_file.h"
#include "gui/message_box.h"
#include "gui/path_elide.h"
#include "gui/pictures.h"
#include "gui/settings_sheet.h"
#include "gui/sheet_controls.h"
#include "jobs/clock.h"
#include "jobs/watch_documents.h"
#include "jobs/watch_monitor.h"
#include "platform/autostart.h"
#include "platform/desktop.h"
#include "platform/paths.h"

namespace tess::gui {

namespace {

const char kTitle[] = "Tessaline Converter";
const char kNoFolder[] = "You must select a folder for monitoring.";

WatchPrompts DesktopPrompts(CWatchPage* page) {
    WatchPrompts p;
    p.choose_folder = [](QWidget* parent, const QString& title, const QString& start) {
        return QFileDialog::getExistingDirectory(parent, title, start);
    };
    p.choose_output_file = [](QWidget* parent, const QString& start) {
        return QFileDialog::getSaveFileName(parent, kTitle, start, "PDF File(*.pdf)");
    };
    p.choose_existing = AskExistingOutputFile;
    p.error = [](QWidget* parent, const QString& message) {
        ShowMessageBox(parent, QMessageBox::Critical, message);
    };
    p.settings_sheet = [](QWidget* parent, const ConvertSettings& settings) {
        return RunSettingsSheet(settings, kWatchSheetPages, parent);
    };
    p.open = [](const std::string& path) { platform::StartWithDesktop(path); };
    p.after_conversion = [page](int action, const std::string& target) {
        static SessionActions session;
        AfterConversionRunner runner(session, [page] {
            if (QWidget* w = page->window()) QMetaObject::invokeMethod(w, "QuitProgram");
        });
        runner.Arm(action, target);
        runner.LogsWritten();
    };
    return p;
}

QCheckBox* CheckBox(CPage* page, const char* text, int id, int x, int y) {
    auto* box = page->Place(new QCheckBox(text), id, x, y, 0, 10);
    box->resize(box->sizeHint().width(), box->height());
    return box;
}

// A labelled read-only path box with its "Browse..." and "..." buttons, on the
// row at `y`. The box is made taller downwards only: the mode radios sit right
// above the output box.
void PlacePathRow(CPage* page, const char* label, int y, std::array<int, 3> ids, QLineEdit*& box,
                  QPushButton*& browse, QPushButton*& open) {
    page->PlaceText(label, 0, 20, y + 2);
    box = page->Place(new QLineEdit, ids[0], 75, y, 225, 12);
    box->setReadOnly(true);
    box->resize(box->width(), box->height() + 4);
    browse = page->Place(new QPushButton("Browse..."), ids[1], 305, y, 44, 12);
    open = page->Place(new QPushButton("..."), ids[2], 355, y, 20, 12);
    for (QPushButton* b : {browse, open})
        b->setGeometry(b->x(), box->y(), b->width(), box->height());
}

}  // namespace

CWatchPage::CWatchPage(QWidget* parent)
    : CPage(parent), extensions_(common::EditionExtensions(common::EditionKey())) {
    prompts_ = DesktopPrompts(this);

    Place(new QGroupBox("Input"), kIdInputGroup, 11, 5, 374, 40);
    PlacePathRow(this, "Input Folder:", 15, {kIdInputBox, kIdBrowseInput, kIdOpenInput}, input_box_,
                 browse_input_, open_input_);
    subdir_ = CheckBox(this, "Include subfolder", kIdSubdir, 75, 30);
    del_success_ = CheckBox(this, "Delete source file when success", kIdDelSuccess, 170, 30);

    Place(new QGroupBox("Output"), kIdOutputGroup, 10, 50, 375, 70);
    modes_ = PlaceModeRadios({"Merge into single PDF", "Create invividual PDF per image",
                              "Create individual PDF per folder"},
                             {kIdMergeAll, kIdPerImage, kIdPerFolder}, 75, 60);
    PlacePathRow(this, "Out Folder:", 90, {kIdOutputBox, kIdBrowseOutput, kIdOpenOutput},
                 output_box_, browse_output_, open_output_);
    keepsub_ = CheckBox(this, "Keep original subfolder", kIdKeepSub, 75, 106);

    Place(new QGroupBox("Settings"), kIdSettingsGroup, 10, 125, 275, 65);
    winstart_ = CheckBox(this, "Start at login", kIdWinStart, 20, 141);
    autorun_ = CheckBox(this, "Auto run at next", kIdAutoRun, 20, 155);
    runsec_ = CheckBox(this, "Monitoring interval", kIdInterval, 20, 171);
    seconds_ = Place(DigitsEdit(3), kIdSeconds, 100, 170, 30, 12);
    seconds_->setAlignment(Qt::AlignRight);
    QLabel* unit = PlaceText("seconds", 0, 135, 171);
    pass_list_ = Place(new QListWidget, kIdPassList, 170, 140, 110, 35);
    pass_list_->hide();

    Place(new QGroupBox("Default"), kIdDefaultGroup, 295, 125, 90, 65);
    settings_button_ = Place(new QPushButton("Settings"), kIdSettings, 305, 150, 70, 14);

    Place(new QGroupBox("State"), kIdStateGroup, 10, 195, 375, 35);
    // Room for a second line inside the box: the failures a pass left, under
    // what the monitor does now.
    status_ = PlaceText("", kIdStatus, 20, 208, 355, 20);
    status_->setTextFormat(Qt::PlainText);

    start_ = Place(new CThemedSkinButton("Start"), kIdStartStop, 145, 235, 105, 35);

    // The face is wider than the layout's original one: keep the seconds box
    // clear of its check box, and as tall as an edit needs.
    if (runsec_->x() + runsec_->width() + 4 > seconds_->x()) {
        int x = runsec_->x() + runsec_->width() + 4;
        seconds_->move(x, seconds_->y());
        unit->move(x + seconds_->width() + 6, unit->y());
    }
    seconds_->setGeometry(seconds_->x(), seconds_->y() - 3, seconds_->width(),
                          seconds_->height() + 6);

    connect(browse_input_, &QPushButton::clicked, this, &CWatchPage::OnBrowseInput);
    connect(open_input_, &QPushButton::clicked, this, &CWatchPage::OnOpenInput);
    connect(browse_output_, &QPushButton::clicked, this, &CWatchPage::OnBrowseOutput);
    connect(open_output_, &QPushButton::clicked, this, &CWatchPage::OnOpenOutput);
    connect(winstart_, &QCheckBox::clicked, this, &CWatchPage::OnStartWithWindows);
    connect(runsec_, &QCheckBox::clicked, this, &CWatchPage::OnMonitorInterval);
    connect(start_, &QAbstractButton::clicked, this, &CWatchPage::OnStartStop);
    connect(settings_button_, &QPushButton::clicked, this, &CWatchPage::OnSettings);
    connect(modes_, &QButtonGroup::idClicked, this, &CWatchPage::OnModeChosen);
}

CWatchPage::~CWatchPage() {
    StopWorkers();
}

QString CWatchPage::status_text() const {
    return status_->toolTip();
}

std::string& CWatchPage::OutPath(int mode) {
    return out_path_[mode == 0 ? 0 : mode == 1 ? 1 : 2];
}

void CWatchPage::OnShown() {
    bool first = !shown_once_;
    if (first) {
        shown_once_ = true;
        InitOnFirstShow();
    }
    log_on_ = SettingsReadInt("log", 0);
    log_path_ = SettingsReadText("logpath", "");
    {
        std::lock_guard<std::mutex> lock(settings_mutex_);
        settings_ = LoadConvertSettings();
    }
    LoadOutputSettings();
    if (!running_) SetStatus({});
    // Autorun waits until the page has all its settings, so the first pass
    // works from them.
    if (first && autorun_->isChecked()) OnStartStop();
}

void CWatchPage::OnHidden() {
    if (shown_once_) SaveOutputSettings();
}

void CWatchPage::SaveForClose() {
    if (!shown_once_) return;
    SaveFolderSettings();
    SaveOutputSettings();
}

void CWatchPage::InitOnFirstShow() {
    start_->SetThemeLoader(&theme_);
    start_->SetIconId(kIconConvert);
    start_->SetImageAlignment(1);
    LoadFolderSettings();
}

void CWatchPage::LoadFolderSettings() {
    keepsub_->setChecked(SettingsReadInt("keepsub", 0) == 1);
    subdir_->setChecked(SettingsReadInt("subdir", 0) == 1);
    del_success_->setChecked(SettingsReadInt("del_success", 0) == 1);
    autorun_->setChecked(SettingsReadInt("autorun", 0) == 1);
    winstart_->setChecked(SettingsReadInt("winstart", 0) == 1);
    runsec_->setChecked(SettingsReadInt("runsec", 0) == 1);
    seconds_->setText(FromUtf8(SettingsReadText("second", "5").substr(0, 32)));
    std::string input = SettingsReadText("input", "");
    ShowPath(input_box_, FromUtf8(input));
    CAppHelper::CreateFolderPath(input);
    std::string output = SettingsReadText("doutput", "");
    ShowPath(output_box_, FromUtf8(output));
    CAppHelper::CreateFolderPath(output);
    seconds_->setEnabled(runsec_->isChecked());
}

void CWatchPage::LoadOutputSettings() {
    OutputPaths out = gui::LoadOutputSettings();
    out_mode_ = out.mode;
    out_path_[0] = out.path0;
    out_path_[1] = out.path1;
    out_path_[2] = out.path2;
    modes_->button(out_mode_)->setChecked(true);
    ShowPath(output_box_, FromUtf8(OutPath(out_mode_)));
    keepsub_->setEnabled(out_mode_ == 1 && !running_);
}

void CWatchPage::SaveOutputSettings() {
    out_mode_ = modes_->checkedId() < 0 ? 0 : modes_->checkedId();
    OutPath(out_mode_) = ToUtf8(output_box_->text());
    gui::SaveOutputSettings({out_mode_, out_path_[0], out_path_[1], out_path_[2]});
}

void CWatchPage::SaveFolderSettings() {
    SettingsWritePath("input", ToUtf8(input_box_->text()));
    SettingsWritePath("doutput", ToUtf8(output_box_->text()));
    SettingsWriteInt("keepsub", keepsub_->isChecked() ? 1 : 0);
    SettingsWriteInt("subdir", subdir_->isChecked() ? 1 : 0);
    SettingsWriteInt("del_success", del_success_->isChecked() ? 1 : 0);
    SettingsWriteInt("autorun", autorun_->isChecked() ? 1 : 0);
    SettingsWriteInt("winstart", winstart_->isChecked() ? 1 : 0);
    SettingsWriteInt("runsec", runsec_->isChecked() ? 1 : 0);
    SettingsWriteText("second", ToUtf8(seconds_->text()));
}

void CWatchPage::OnBrowseInput() {
    QString chosen = prompts_.choose_folder
                         ? prompts_.choose_folder(this, "Select Input Folder", input_box_->text())
                         : QString();
    if (chosen.isEmpty()) return;
    ShowPath(input_box_, FromUtf8(WithTrailingSlash(ToUtf8(chosen))));
}

void CWatchPage::OnBrowseOutput() {
    out_mode_ = modes_->checkedId() < 0 ? 0 : modes_->checkedId();
    QString chosen;
    if (out_mode_ == 0) {
        if (prompts_.choose_output_file)
            chosen = prompts_.choose_output_file(this, output_box_->text());
        if (!chosen.isEmpty()) chosen = FromUtf8(WithPdfExtension(ToUtf8(chosen)));
    } else {
        if (prompts_.choose_folder)
            chosen = prompts_.choose_folder(this, "Select Output Folder", output_box_->text());
        if (!chosen.isEmpty()) chosen = FromUtf8(WithTrailingSlash(ToUtf8(chosen)));
    }
    if (chosen.isEmpty()) return;
    ShowPath(output_box_, chosen);
    OutPath(out_mode_) = ToUtf8(chosen);
}

void CWatchPage::OnOpenInput() {
    if (prompts_.open && !input_box_->text().isEmpty()) prompts_.open(ToUtf8(input_box_->text()));
}

void CWatchPage::OnOpenOutput() {
    if (prompts_.open && !output_box_->text().isEmpty()) prompts_.open(ToUtf8(output_box_->text()));
}

void CWatchPage::OnModeChosen(int mode) {
    // The box shows the chosen mode's output; the mode itself is read from the
    // radios when the page next stores or starts.
    ShowPath(output_box_, FromUtf8(OutPath(mode)));
    keepsub_->setEnabled(mode == 1 && !running_);
}

void CWatchPage::OnMonitorInterval() {
    seconds_->setEnabled(runsec_->isChecked());
}

void CWatchPage::OnStartWithWindows() {
    // Failures are not reported: the program runs the same either way.
    std::string entry = platform::AutostartEntryPath();
    if (winstart_->isChecked()) {
        platform::WriteAutostartEntry(entry, platform::ProgramFile());
    } else {
        platform::RemoveAutostartEntry(entry);
    }
}

void CWatchPage::OnSettings() {
    ConvertSettings copy;
    {
        std::lock_guard<std::mutex> lock(settings_mutex_);
        copy = settings_;
    }
    if (prompts_.settings_sheet && prompts_.settings_sheet(this, copy) == 1) {
        ConvertSettings fresh = LoadConvertSettings();
        std::lock_guard<std::mutex> lock(settings_mutex_);
        settings_ = std::move(fresh);
    }
}

bool CWatchPage::CheckInputFolder() {
    std::string input = ToUtf8(input_box_->text());
    if (!input.empty() && CAppHelper::FolderExists(input)) {
        input_folder_ = WithTrailingSlash(input);
        return true;
    }
    if (prompts_.error) prompts_.error(this, kNoFolder);
    return false;
}

void CWatchPage::ShowPassStatus(const std::string& text) {
    if (text.empty()) {
        // The pass has dealt with its files: the one it named is in
        // "_converted", deleted or left where it was. What else the line shows
        // (a notice, nothing found, a file still being written) stays.
        if (status_converting_) SetStatus({});
        return;
    }
    const bool waiting = text.starts_with(jobs::kWatchWaitingPrefix);
    std::string file = text == jobs::kWatchNothingFound ? std::string() : text;
    if (waiting) file.erase(0, std::string_view(jobs::kWatchWaitingPrefix).size());
    SetStatus(text, file);
    status_converting_ = !waiting && text != jobs::kWatchNothingFound;
}

void CWatchPage::SetStatus(const std::string& text, const std::string& file) {
    status_converting_ = false;
    status_now_ = text;
    // One line: a notice of several lines is told in one.
    std::replace(status_now_.begin(), status_now_.end(), '\n', ' ');
    status_file_ = file;
    ShowStatus();
}

void CWatchPage::ShowStatus() {
    const QString now = status_now_.empty() ? QString() : "Current: " + FromUtf8(status_now_);
    QString failed, failed_file, tip = now;
    if (!kept_failures_.empty()) {
        // "FILE: cause", in one line.
        auto told = [](const common::Failure& f) {
            return FromUtf8(common::FailureLine(f)).replace('\n', ' ');
        };
        const QString count = QString("%1 failed:").arg(kept_failures_.size());
        failed_file = FromUtf8(kept_failures_.front().file);
        failed = count + " " + told(kept_failures_.front());
        tip += (tip.isEmpty() ? "" : "\n") + count;
        for (const common::Failure& f : kept_failures_) tip += "\n" + told(f);
    }
    // Each line gives up its path's leading folders first, so the file's name
    // and what went wrong stay in sight; the whole of it is under the pointer.
    const QFontMetrics metrics(status_->font());
    const int width = status_->width();
    QString shown = ElideAroundPath(metrics, width, now, FromUtf8(status_file_));
    if (!failed.isEmpty())
        shown +=
            (shown.isEmpty() ? "" : "\n") + ElideAroundPath(metrics, width, failed, failed_file);
    status_->setText(shown);
    status_->setToolTip(tip);
}

void CWatchPage::OnStartStop() {
    out_mode_ = modes_->checkedId() < 0 ? 0 : modes_->checkedId();
    OutPath(out_mode_) = ToUtf8(output_box_->text());
    if (running_) {
        start_->setEnabled(false);
        stopped_by_user_ = true;
        stop_.Request();
        return;
    }
    if (!CheckInputFolder()) {
        emit ConvertingChanged(0);
        return;
    }
    if (worker_.joinable()) worker_.join();
    running_ = true;
    stopped_by_user_ = false;
    stop_.Reset();
    EnableControls(false);
    interval_ = std::atoi(ToUtf8(seconds_->text()).c_str());
    exists_ = SettingsReadInt("exists", 2);
    pass_settings_ = {};
    pass_settings_.folder = input_folder_;
    pass_settings_.subdir = subdir_->isChecked();
    pass_settings_.interval_mode = runsec_->isChecked();
    pass_settings_.keepsub = keepsub_->isChecked();
    pass_settings_.del_success = del_success_->isChecked();
    pass_settings_.out_mode = out_mode_;
    for (int m = 0; m < 3; ++m) pass_settings_.out_path[m] = out_path_[m];
    pass_settings_.extensions = extensions_;
    pass_log_on_ = log_on_;
    pass_log_path_ = log_path_;
    first_output_failure_.clear();
    first_image_failure_.clear();
    notices_.clear();
    kept_failures_.clear();
    ShowStatus();
    // Monitoring ended by a signal or the session's end still logs every source
    // converted, moved or deleted.
    if (pass_log_on_ == 1) {
        log_.KeepOnTermination(
            [this] { return jobs::JobDialogLogFile(pass_log_path_, jobs::JobNow({})); });
    } else {
        log_.KeepOnTermination({});
    }
    worker_done_ = false;
    worker_ = std::thread([this] { MonitorThread(); });
}

void CWatchPage::MonitorThread() {
    jobs::WatchMonitorPlan plan{pass_settings_.interval_mode, interval_};
    bool due = jobs::RunWatchMonitor(plan, stop_, [this] { RunPass(); });
    worker_done_ = true;
    QMetaObject::invokeMethod(
        this, [this, due] { MonitorEnded(due); }, Qt::QueuedConnection);
}

void CWatchPage::RunPass() {
    const int pass = ++passes_;
    ConvertSettings copy;
    {
        std::lock_guard<std::mutex> lock(settings_mutex_);
        copy = settings_;
    }
    jobs::WatchJobDocuments documents(
        std::move(copy), exists_,
        [this](const std::string& existing, std::string& chosen) {
            return AskExisting(existing, chosen);
        },
        &ConversionApiMutex());
    if (pass_log_on_ == 1) {
        documents.SetAppendNotice([this](const std::string& output, int64_t old_size) {
            jobs::JobWriteDialogLog(pass_log_path_, jobs::JobNow({}),
                                    jobs::JobAppendRecord(output, old_size, true));
        });
    }
    jobs::WatchPassHooks hooks;
    hooks.status = [this](const std::string& text) {
        QMetaObject::invokeMethod(
            this, [this, text] { ShowPassStatus(text); }, Qt::QueuedConnection);
    };
    hooks.files = [this](const std::vector<std::string>& files) {
        QStringList rows;
        for (const std::string& f : files) rows << FromUtf8(f);
        QMetaObject::invokeMethod(
            this,
            [this, rows] {
                pass_list_->clear();
                pass_list_->addItems(rows);
            },
            Qt::QueuedConnection);
    };
    hooks.log = [this](const std::string& tag, const std::string& value) {
        log_.Record(tag, value);
    };
    hooks.records_final = [this] { log_.Commit(); };
    hooks.failed = [this, pass](const common::Failure& why, const std::string& message) {
        QMetaObject::invokeMethod(
            this, [this, pass, why, message] { NoteFailure(pass, why, message); },
            Qt::QueuedConnection);
    };
    hooks.notice = [this](const common::Failure& notice) {
        QMetaObject::invokeMethod(
            this, [this, notice] { NoteNotice(notice); }, Qt::QueuedConnection);
    };
    jobs::RunWatchPass(pass_settings_, documents, tracker_, stop_, hooks);
}

bool CWatchPage::AskExisting(const std::string& existing, std::string& chosen) {
    if (!prompts_.choose_existing || stop_.requested()) return false;
    QString answer;
    QString shown = FromUtf8(existing);
    // The question is the user-interface thread's; the worker waits for it.
    QMetaObject::invokeMethod(
        this, [&] { answer = prompts_.choose_existing(this, shown); },
        Qt::BlockingQueuedConnection);
    if (answer.isEmpty()) return false;
    chosen = ToUtf8(answer);
    return true;
}

void CWatchPage::NoteFailure(int pass, const common::Failure& why, const std::string& message) {
    std::string& first = why.output() ? first_output_failure_ : first_image_failure_;
    if (first.empty()) first = message;
    // The source stays, or goes into "_failed" in interval mode, which shows no
    // message box: the status line keeps the pass's failures until another pass
    // fails.
    if (pass != kept_pass_) kept_failures_.clear();
    kept_pass_ = pass;
    kept_failures_.push_back(why);
    ShowStatus();
}

void CWatchPage::NoteNotice(const common::Failure& notice) {
    const std::string text = common::FailureLine(notice);
    // Interval mode shows no message box, so it keeps none of them for one.
    if (!pass_settings_.interval_mode) notices_ += (notices_.empty() ? "" : "\n") + text;
    SetStatus(text, notice.file);
}

void CWatchPage::MonitorEnded(bool action_due) {
    if (!running_) return;  // already finished by StopWorkers
    FinishMonitor(action_due);
}

void CWatchPage::FinishMonitor(bool action_due) {
    if (worker_.joinable()) worker_.join();
    EnableControls(true);
    // The log is in its file before any action runs: a shut-down or an exit
    // must not lose it.
    if (action_due && prompts_.after_conversion) {
        int after = SettingsReadInt("after", 0);
        int mode = pass_settings_.out_mode;
        if (after != 0)
            prompts_.after_conversion(after,
                                      pass_settings_.out_path[mode < 0 || mode > 2 ? 2 : mode]);
    }
    // A single pass that left a source unconverted says which and why, once, as
    // a file-list job does: an output that could not be written first.
    if (action_due && prompts_.error && isVisible()) {
        if (!first_output_failure_.empty())
            prompts_.error(this, FromUtf8(kOutputFailedMessage + first_output_failure_));
        else if (!first_image_failure_.empty())
            prompts_.error(this, FromUtf8(first_image_failure_));
        // What the log's "Succeed" cannot show: a watermark left out, security
        // not applied.
        if (!notices_.empty()) prompts_.error(this, FromUtf8(notices_));
    }
}

void CWatchPage::StopWorkers() {
    if (!worker_.joinable()) return;
    stopped_by_user_ = true;
    stop_.Request();
    // A worker may be waiting for the user-interface thread (the question on an
    // output that exists); serve it until the worker has ended.
    while (!worker_done_) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    // The worker's own end may have been handled meanwhile.
    if (worker_.joinable()) worker_.join();
    if (running_) FinishMonitor(false);
}

void CWatchPage::EnableControls(bool enable) {
    for (QWidget* w : {static_cast<QWidget*>(browse_input_), static_cast<QWidget*>(browse_output_),
                       static_cast<QWidget*>(subdir_), static_cast<QWidget*>(del_success_),
                       static_cast<QWidget*>(winstart_), static_cast<QWidget*>(autorun_),
                       static_cast<QWidget*>(runsec_)})
        w->setEnabled(enable);
    // The monitor writes in the mode it started with: a radio changed meanwhile
    // would show another output than the one being written.
    for (QAbstractButton* radio : modes_->buttons()) radio->setEnabled(enable);
    keepsub_->setEnabled(enable && modes_->checkedId() == 1);
    seconds_->setEnabled(enable && runsec_->isChecked());
    if (enable) {
        if (stopped_by_user_) SetStatus({});
        start_->SetIconId(kIconConvert);
        start_->setText("Start");
        running_ = false;
        stop_.Reset();
        stopped_by_user_ = false;
        start_->setEnabled(true);
        WriteLogFile();
    } else {
        start_->SetIconId(kIconStop);
        start_->setText("Stop");
    }
    emit ConvertingChanged(running_ ? 1 : 0);
}

void CWatchPage::WriteLogFile() {
    if (log_on_ == 1 && !log_.text().empty()) {
        jobs::JobLogOutcome written;
        log_.WriteOut([&](const std::string& text) {
            written = jobs::JobWriteDialogLog(log_path_, jobs::JobNow({}), text);
        });
        const std::string notice = jobs::JobLogNotice(written);
        // Not while the window goes away: no message box outlives its page.
        if (!notice.empty() && prompts_.error && isVisible())
            prompts_.error(this, FromUtf8(notice));
    }
    log_.Clear();
}

}  // namespace tess::gui
