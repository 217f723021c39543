#pragma once
// The first tab: the list of image files to convert, where their PDFs go (one
// PDF, one per image, one per folder) and the Convert button. The rows and
// their texts live in a FileList; this page shows them and asks the user.
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gui/logic/after_conversion.h"
#include "gui/logic/convert_settings.h"
#include "gui/logic/file_list.h"
#include "gui/page.h"
#include "gui/skin_button.h"
#include "jobs/clock.h"

class QButtonGroup;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace tess::jobs {
struct FileListJob;
}

namespace tess::gui {

class LinkOpener;

// What the folder picker is asked and answers.
struct FolderPick {
    std::string initial;
    bool include_subfolders = false;
    int filter_index = 0;
    std::string chosen;  // set on OK
};

// The dialogs and questions of the page, replaceable so that tests answer them.
// The defaults are the desktop's dialogs and message boxes titled
// "Tessaline Converter".
struct FileListPrompts {
    // The files chosen to add (empty on Cancel), starting in `folder`.
    std::function<QStringList(QWidget*, const QString& folder)> open_files;
    // True on OK, with `pick` filled.
    std::function<bool(QWidget*, FolderPick& pick)> pick_folder;
    // An output folder (mode 1 and 2) or PDF file (mode 0); empty on Cancel.
    std::function<QString(QWidget*, const QString& start)> choose_output_folder;
    std::function<QString(QWidget*, const QString& start)> choose_output_file;
    // An OK/Cancel question; true on OK.
    std::function<bool(QWidget*, const QString& question)> confirm;
    std::function<void(QWidget*, const QString& message)> error;
    // The settings sheet; 1 when it ended with OK.
    std::function<int(QWidget*, const ConvertSettings&)> settings_sheet;
    // A Yes/No question; true on Yes.
    std::function<bool(QWidget*, const QString& question)> ask_yes_no;
    // The output `existing` is there and the rule is to ask: the file to
    // replace (an existing one), or empty for Cancel.
    std::function<QString(QWidget*, const QString& existing)> ask_existing_output;
};

class CFileListPage : public CPage {
    Q_OBJECT
  public:
    enum ControlId {
        kIdDefaultGroup = 1023,
        kIdOutputGroup = 1024,
        kIdList = 1035,
        kIdAdd = 1036,
        kIdRemove = 1037,
        kIdUp = 1038,
        kIdDown = 1039,
        kIdConvert = 1040,
        kIdOutputBox = 1044,
        kIdBrowseOutput = 1045,
        kIdOpen = 1046,
        kIdMergeAll = 1055,
        kIdPerImage = 1056,
        kIdSettings = 1141,
        kIdPerFolder = 1142,
        kIdAddFolder = 1158,
    };
    // The context menu's commands.
    enum MenuId {
        kMenuAddFiles = 32771,
        kMenuRemove = 32772,
        kMenuClearAll = 32773,
        kMenuUp = 32774,
        kMenuDown = 32775,
        kMenuSelectAll = 32776,
        kMenuAddFolder = 32778,
        kMenuOpenSource = 32779,
        kMenuOpenOutput = 32780,
    };

    CFileListPage(LinkOpener& opener, QWidget* parent);
    ~CFileListPage() override;

    // The edition key the main window hands over ("birch" in this build).
    void SetEditionKey(std::string key) { edition_key_ = std::move(key); }
    const std::string& edition_key() const { return edition_key_; }

    FileListPrompts& prompts() { return prompts_; }
    // Where the after-conversion actions go (the session's commands by default).
    void SetSystemActions(SystemActions& actions) { system_actions_ = &actions; }
    // The clock of the jobs' log records (the machine's when empty).
    void SetJobClock(jobs::JobClock clock) { job_clock_ = std::move(clock); }
    const FileList& files() const { return files_; }
    const OutputPaths& output() const { return out_; }
    const ConvertSettings& settings() const { return settings_; }
    bool running() const { return running_; }
    QTreeWidget* list() const { return list_; }
    std::vector<int> SelectedRows() const;

    // The context menu as it would open now (its actions carry the command ids
    // as data); the caller owns it.
    QMenu* MakeContextMenu();

    void AddFile(const std::string& path);
    // Adds each path as AddFile does, selects the last new row and updates the
    // buttons and the heading.
    void AddFiles(const std::vector<std::string>& paths);
    void OnAddFiles();
    void OnAddFolder();
    void OnDropFiles(const QStringList& paths);
    void OnRemove();
    void OnMoveUp();
    void OnMoveDown();
    void OnClearAll();
    void OnSelectAll();
    void OnOpenSourceFile();
    void OnOpenOutput();
    void OnModeChosen(int mode);
    void OnBrowseOutput();
    void OnOpen();
    void OnSettings();
    void OnConvert();
    void SelectRow(int row);
    void SelectRows(const std::vector<int>& rows);
    // Stops a running job and waits for its thread; the page converts no more.
    void StopWorkers() override;

  signals:
    // A job starts (1) or has ended (0).
    void ConvertingChanged(int on);
    // The finished job's "Exit Program": the window closes the normal way.
    void QuitRequested();

  protected:
    void OnShown() override;
    void OnHidden() override { SaveOutputs(); }
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void LoadOutputs();
    void SaveOutputs();
    void AppendRowItem(const FileListRow& row);
    void ShowAllRows();
    void ShowRow(size_t row);  // its texts and tooltips from the file list
    void RefreshOutputColumn();
    void UpdateCountHeader();
    void EnableRowButtons(int count);
    void AfterAdding();
    void OnContextMenu(const QPoint& pos);
    std::vector<QWidget*> ControlsOffWhileConverting() const;
    void EnableControls(bool enable);
    void ShowConvertButton(bool stop);
    void RunJob();
    bool AskExistingOutput(const std::string& existing, std::string& chosen);
    void JobEnded();
    void Join();

    LinkOpener& opener_;
    std::string edition_key_;
    std::string extensions_;
    FileListPrompts prompts_;
    FileList files_;
    OutputPaths out_;
    ConvertSettings settings_;
    bool running_ = false;
    bool loaded_ = false;

    // The job and its worker: the stop flag is set here and read by the worker;
    // `closing_` tells the worker's news that the page no longer shows them.
    std::unique_ptr<jobs::FileListJob> job_;
    std::thread worker_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> closing_{false};
    jobs::JobClock job_clock_;
    std::string job_message_;          // written by the worker, read after it was joined
    std::string job_output_failure_;   // likewise: the output that failed, and why
    bool job_output_written_ = false;  // likewise: mode 0's document was written
    std::string job_log_notice_;       // likewise: what to say about the log
    std::string job_notices_;          // likewise: the job's notices, one a line
    SessionActions session_actions_;
    SystemActions* system_actions_ = &session_actions_;

    CThemeLoader theme_;
    QTreeWidget* list_;
    CThemedSkinButton* add_;
    QPushButton* add_folder_;
    CThemedSkinButton* remove_;
    CThemedSkinButton* up_;
    CThemedSkinButton* down_;
    CThemedSkinButton* convert_;
    QPushButton* settings_button_;
    QButtonGroup* modes_;
    QLineEdit* output_box_;
    QPushButton* browse_output_;
    QPushButton* open_;
};

}  // namespace tess::gui
