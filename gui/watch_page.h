#pragma once
// The second tab: the watched input folder. The user names an input folder and
// an output, chooses how the outputs are formed, and starts the monitor: a
// worker converts whatever complete image files it finds there, once or again
// and again after a pause, until the user stops it. The page also writes or
// removes the autostart entry and can start the monitor by itself when it is
// first shown.
#include <QString>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/failure.h"
#include "gui/logic/convert_settings.h"
#include "gui/page.h"
#include "gui/skin_button.h"
#include "jobs/log.h"
#include "jobs/watch_pass.h"
#include "jobs/watch_scan.h"
#include "jobs/watch_stop.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tess::gui {

// The dialogs, messages and actions of the page, replaceable so that tests
// answer them. The defaults are the desktop's dialogs and message boxes titled
// "Tessaline Converter".
struct WatchPrompts {
    // A folder (input, or the output of modes 1 and 2) or a PDF file (mode 0);
    // empty on Cancel.
    std::function<QString(QWidget*, const QString& title, const QString& start)> choose_folder;
    std::function<QString(QWidget*, const QString& start)> choose_output_file;
    // Rule "ask" on an output that exists: the file to replace, or empty for
    // the numbered name.
    std::function<QString(QWidget*, const QString& existing)> choose_existing;
    std::function<void(QWidget*, const QString& message)> error;
    // The settings sheet; 1 when it ended with OK.
    std::function<int(QWidget*, const ConvertSettings&)> settings_sheet;
    // Opens a folder or file with the desktop.
    std::function<void(const std::string& path)> open;
    // The after-conversion action ("after") with its target, once the log is
    // written.
    std::function<void(int action, const std::string& target)> after_conversion;
};

class CWatchPage : public CPage {
    Q_OBJECT
  public:
    enum ControlId {
        kIdInputGroup = 1023,
        kIdOutputGroup = 1024,
        kIdSettingsGroup = 1048,
        kIdMergeAll = 1055,
        kIdPerImage = 1056,
        kIdDefaultGroup = 1066,
        kIdStateGroup = 1065,
        kIdInterval = 1111,
        kIdStatus = 1112,
        kIdPerFolder = 1142,
        kIdInputBox = 1144,
        kIdSubdir = 1145,
        kIdDelSuccess = 1146,
        kIdOutputBox = 1147,
        kIdWinStart = 1149,
        kIdAutoRun = 1150,
        kIdPassList = 1152,
        kIdBrowseInput = 1153,
        kIdOpenInput = 1154,
        kIdBrowseOutput = 1155,
        kIdOpenOutput = 1156,
        kIdSettings = 1157,
        kIdStartStop = 1159,
        kIdKeepSub = 1160,
        kIdSeconds = 1161,
    };

    explicit CWatchPage(QWidget* parent);
    ~CWatchPage() override;

    WatchPrompts& prompts() { return prompts_; }
    bool running() const { return running_; }
    QString status_text() const;
    const std::string& log_text() const { return log_.text(); }

    void OnBrowseInput();
    void OnOpenInput();
    void OnBrowseOutput();
    void OnOpenOutput();
    void OnStartWithWindows();
    void OnMonitorInterval();
    void OnStartStop();
    void OnSettings();
    void OnModeChosen(int mode);

    void SaveForClose() override;
    void StopWorkers() override;

  signals:
    // The monitor starts (1) or has ended (0).
    void ConvertingChanged(int on);

  protected:
    void OnShown() override;
    void OnHidden() override;

  private:
    void InitOnFirstShow();
    void LoadFolderSettings();
    void LoadOutputSettings();
    void SaveOutputSettings();
    void SaveFolderSettings();
    bool CheckInputFolder();
    void EnableControls(bool enable);
    // What the monitor does now, after "Current: " (`file`: the path inside it).
    void SetStatus(const std::string& text, const std::string& file = {});
    // What the pass tells (see WatchPassHooks::status): a file named as current
    // stays so only while it is converted.
    void ShowPassStatus(const std::string& text);
    void ShowStatus();
    void WriteLogFile();
    void MonitorThread();
    void RunPass();
    void MonitorEnded(bool action_due);
    void FinishMonitor(bool action_due);
    bool AskExisting(const std::string& existing, std::string& chosen);
    void NoteFailure(int pass, const common::Failure& why, const std::string& message);
    void NoteNotice(const common::Failure& notice);
    std::string& OutPath(int mode);

    WatchPrompts prompts_;
    std::string extensions_;
    bool shown_once_ = false;
    bool running_ = false;
    bool stopped_by_user_ = false;

    // What the monitor works from, fixed at Start.
    std::string input_folder_;
    int interval_ = 5;
    int exists_ = 2;
    jobs::WatchPassSettings pass_settings_;
    int pass_log_on_ = 0;
    std::string pass_log_path_;
    // The first source of this run that was not converted, by its output's
    // failure and by its own (the page's thread only).
    std::string first_output_failure_;
    std::string first_image_failure_;
    // What a single pass tells beside its sources' results, one a line.
    std::string notices_;
    // The status line: what the monitor does now, and the sources the last pass
    // that had failures left unconverted, with why (the page's thread only).
    // They stay in sight until a later pass fails, or the monitor starts again.
    std::string status_now_;
    std::string status_file_;
    bool status_converting_ = false;  // status_now_ names the file being converted
    std::vector<common::Failure> kept_failures_;
    int kept_pass_ = 0;
    std::atomic<int> passes_{0};  // counted by the worker

    // The page's settings; a pass takes its own copy under the lock, so the
    // settings sheet may reload them while the monitor runs.
    std::mutex settings_mutex_;
    ConvertSettings settings_;
    int out_mode_ = 0;
    std::string out_path_[3];
    int log_on_ = 0;
    std::string log_path_;

    // Only the worker touches these while it runs.
    jobs::JobLog log_;
    jobs::WatchFileTracker tracker_;
    jobs::WatchStopFlag stop_;
    std::thread worker_;
    std::atomic<bool> worker_done_{true};

    CThemeLoader theme_;
    QLineEdit* input_box_;
    QPushButton* browse_input_;
    QPushButton* open_input_;
    QCheckBox* subdir_;
    QCheckBox* del_success_;
    QButtonGroup* modes_;
    QLineEdit* output_box_;
    QPushButton* browse_output_;
    QPushButton* open_output_;
    QCheckBox* keepsub_;
    QCheckBox* winstart_;
    QCheckBox* autorun_;
    QCheckBox* runsec_;
    QLineEdit* seconds_;
    QListWidget* pass_list_;
    QPushButton* settings_button_;
    QLabel* status_;
    CThemedSkinButton* start_;
};

}  // namespace tess::gui
