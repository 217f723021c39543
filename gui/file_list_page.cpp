#include "gui/file_list_page.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTreeWidget>
#include <memory>

#include "common/edition.h"
#include "common/failure.h"
#include "gui/existing_output_dialog.h"
#include "gui/folder_picker.h"
#include "gui/link_opener.h"
#include "gui/logic/app_helper.h"
#include "gui/logic/file_list_scan.h"
#include "gui/logic/file_list_settings.h"
#include "gui/logic/settings_file.h"
#include "gui/message_box.h"
#include "gui/path_elide.h"
#include "gui/pictures.h"
#include "gui/settings_sheet.h"
#include "gui/sheet_controls.h"
#include "jobs/file_list_job.h"

namespace tess::gui {

namespace {

const char kTitle[] = "Tessaline Converter";

struct Column {
    const char* heading;
    Qt::Alignment align;
    int width;
};
const Column kColumns[] = {
    {"Image Files (0)", Qt::AlignLeft | Qt::AlignVCenter, 140},
    {"Size", Qt::AlignCenter, 70},
    {"Type", Qt::AlignCenter, 70},
    {"PDF Files", Qt::AlignCenter, 100},
    {"Status", Qt::AlignCenter, 60},
};

void ShowRowTexts(QTreeWidgetItem* item, const FileListRow& row) {
    const std::string* texts[] = {&row.path, &row.size_text, &row.type, &row.output, &row.status};
    for (int c = 0; c < 5; ++c) item->setText(c, FromUtf8(*texts[c]));
    // The status word stays as it is; a failed row tells why when pointed at.
    const QString reason = FromUtf8(row.reason);
    for (int c : {0, 4}) item->setToolTip(c, reason);
}

// The open dialog's filter: the edition's formats, then every file.
QString OpenFilter(const std::string& extensions) {
    if (extensions == ".tif.tiff.bmp")
        return "Tagged Image File Format (*.tif *.tiff);;Windows Bitmap (*.bmp);;All Files (*)";
    QString patterns;
    for (const QString& ext : QString::fromStdString(extensions).split('.', Qt::SkipEmptyParts))
        patterns += (patterns.isEmpty() ? "*." : " *.") + ext;
    return patterns.isEmpty() ? "All Files (*)" : "Image Files (" + patterns + ");;All Files (*)";
}

FileListPrompts DesktopPrompts(const std::string& extensions) {
    FileListPrompts p;
    p.open_files = [filter = OpenFilter(extensions)](QWidget* parent, const QString& folder) {
        return QFileDialog::getOpenFileNames(parent, kTitle, folder, filter);
    };
    p.pick_folder = [](QWidget* parent, FolderPick& pick) {
        CFolderBrowser picker(parent, 1, "Please Select Folder", pick.initial,
                              pick.include_subfolders, pick.filter_index);
        picker.SetFilterSet(1);
        bool ok = picker.Run();
        pick.include_subfolders = picker.GetIncludeSubfolders();
        pick.filter_index = picker.GetFilterIndex();
        if (ok) pick.chosen = picker.GetPath();
        return ok;
    };
    p.choose_output_folder = [](QWidget* parent, const QString& start) {
        return QFileDialog::getExistingDirectory(parent,
                                                 "Please choose destination folder:", start);
    };
    p.choose_output_file = [](QWidget* parent, const QString& start) {
        return QFileDialog::getSaveFileName(parent, kTitle, start, "PDF File(*.pdf)");
    };
    p.confirm = [](QWidget* parent, const QString& question) {
        return ShowMessageBox(parent, QMessageBox::Warning, question,
                              QMessageBox::Ok | QMessageBox::Cancel,
                              QMessageBox::Ok) == QMessageBox::Ok;
    };
    p.error = [](QWidget* parent, const QString& message) {
        ShowMessageBox(parent, QMessageBox::Critical, message);
    };
    p.settings_sheet = [](QWidget* parent, const ConvertSettings& settings) {
        return RunSettingsSheet(settings, kFileListSheetPages, parent);
    };
    p.ask_yes_no = [](QWidget* parent, const QString& question) {
        // The question's lines end in CR LF; a message box breaks lines at LF.
        QString text = question;
        text.replace("\r\n", "\n");
        return ShowMessageBox(parent, QMessageBox::Information, text,
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    p.ask_existing_output = AskExistingOutputFile;
    return p;
}

CThemedSkinButton* MakeImageButton(const QString& caption, int icon, const CThemeLoader* theme) {
    auto* b = new CThemedSkinButton(caption);
    b->SetThemeLoader(theme);
    b->SetIconId(icon);
    return b;
}

}  // namespace

CFileListPage::CFileListPage(LinkOpener& opener, QWidget* parent)
    : CPage(parent), opener_(opener), extensions_(common::EditionExtensions(common::EditionKey())) {
    prompts_ = DesktopPrompts(extensions_);
    setAcceptDrops(true);

    list_ = Place(new QTreeWidget, kIdList, 10, 10, 320, 200);
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->setColumnCount(5);
    // A long path keeps its file name in sight: its folders give way first.
    auto* paths = new CPathItemDelegate(list_);
    for (int c : {0, 3}) list_->setItemDelegateForColumn(c, paths);
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionsMovable(false);
    auto* heading = new QTreeWidgetItem;
    for (int c = 0; c < 5; ++c) {
        heading->setText(c, kColumns[c].heading);
        heading->setTextAlignment(c, kColumns[c].align);
        list_->setColumnWidth(c, kColumns[c].width);
    }
    list_->setHeaderItem(heading);
    list_->installEventFilter(this);

    add_ = Place(MakeImageButton("Add", kIconAdd, &theme_), kIdAdd, 335, 10, 34, 14);
    add_folder_ = Place(new QPushButton("..."), kIdAddFolder, 370, 10, 15, 14);
    remove_ = Place(MakeImageButton("Remove", kIconRemove, &theme_), kIdRemove, 335, 30, 50, 14);
    up_ = Place(MakeImageButton("Up", kIconUp, &theme_), kIdUp, 335, 50, 50, 14);
    down_ = Place(MakeImageButton("Down", kIconDown, &theme_), kIdDown, 335, 70, 50, 14);
    convert_ =
        Place(MakeImageButton("Convert", kIconConvert, &theme_), kIdConvert, 335, 175, 50, 35);
    convert_->SetImageAlignment(1);
    for (QWidget* b : {static_cast<QWidget*>(remove_), static_cast<QWidget*>(up_),
                       static_cast<QWidget*>(down_), static_cast<QWidget*>(convert_)})
        b->setEnabled(false);

    Place(new QGroupBox("Default"), kIdDefaultGroup, 10, 215, 70, 60);
    settings_button_ = Place(new QPushButton("Settings"), kIdSettings, 20, 240, 50, 14);
    Place(new QGroupBox("Output Folder"), kIdOutputGroup, 85, 215, 300, 60);
    modes_ = PlaceModeRadios({"Merge into single PDF", "Create invividual PDF per image",
                              "Create individual PDF per directory"},
                             {kIdMergeAll, kIdPerImage, kIdPerFolder}, 95, 225);
    output_box_ = Place(new QLineEdit, kIdOutputBox, 95, 255, 220, 12);
    output_box_->setReadOnly(true);
    browse_output_ = Place(new QPushButton("..."), kIdBrowseOutput, 320, 255, 24, 12);
    open_ = Place(new QPushButton("Open"), kIdOpen, 345, 255, 30, 12);

    connect(add_, &QAbstractButton::clicked, this, &CFileListPage::OnAddFiles);
    connect(add_folder_, &QPushButton::clicked, this, &CFileListPage::OnAddFolder);
    connect(remove_, &QAbstractButton::clicked, this, &CFileListPage::OnRemove);
    connect(up_, &QAbstractButton::clicked, this, &CFileListPage::OnMoveUp);
    connect(down_, &QAbstractButton::clicked, this, &CFileListPage::OnMoveDown);
    connect(convert_, &QAbstractButton::clicked, this, &CFileListPage::OnConvert);
    connect(settings_button_, &QPushButton::clicked, this, &CFileListPage::OnSettings);
    connect(modes_, &QButtonGroup::idClicked, this, &CFileListPage::OnModeChosen);
    connect(browse_output_, &QPushButton::clicked, this, &CFileListPage::OnBrowseOutput);
    connect(open_, &QPushButton::clicked, this, &CFileListPage::OnOpen);
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!running_) EnableRowButtons(static_cast<int>(SelectedRows().size()));
    });
    connect(list_, &QWidget::customContextMenuRequested, this, &CFileListPage::OnContextMenu);
}

CFileListPage::~CFileListPage() {
    StopWorkers();
}

void CFileListPage::OnShown() {
    LoadOutputs();
}

void CFileListPage::LoadOutputs() {
    out_ = LoadOutputSettings();
    modes_->button(out_.mode)->setChecked(true);
    ShowPath(output_box_, FromUtf8(out_.Shown()));
    RefreshOutputColumn();
    settings_ = LoadConvertSettings();
    loaded_ = true;
}

void CFileListPage::SaveOutputs() {
    // A page never shown has nothing of its own to store.
    if (loaded_) SaveOutputSettings(out_);
}

std::vector<int> CFileListPage::SelectedRows() const {
    std::vector<int> rows;
    for (QTreeWidgetItem* item : list_->selectedItems())
        rows.push_back(list_->indexOfTopLevelItem(item));
    return NormaliseSelection(std::move(rows), files_.size());
}

void CFileListPage::AppendRowItem(const FileListRow& row) {
    auto* item = new QTreeWidgetItem(list_);
    for (int c = 0; c < 5; ++c) item->setTextAlignment(c, kColumns[c].align);
    ShowRowTexts(item, row);
    // A size wider than its column ("1718750 KB" of a 1.6 GiB file) widens the
    // column: cut short in the middle ("171...0 KB") it would read as another number.
    QStyleOptionViewItem option;
    option.initFrom(list_);
    const QModelIndex size = list_->model()->index(list_->topLevelItemCount() - 1, 1);
    const int wanted = list_->itemDelegate()->sizeHint(option, size).width();
    if (wanted > list_->columnWidth(1)) list_->setColumnWidth(1, wanted);
}

void CFileListPage::ShowAllRows() {
    while (list_->topLevelItemCount() > static_cast<int>(files_.size()))
        std::unique_ptr<QTreeWidgetItem>(list_->takeTopLevelItem(list_->topLevelItemCount() - 1));
    for (size_t i = 0; i < files_.size(); ++i) {
        if (QTreeWidgetItem* item = list_->topLevelItem(static_cast<int>(i)))
            ShowRowTexts(item, files_.row(i));
        else
            AppendRowItem(files_.row(i));
    }
}

void CFileListPage::ShowRow(size_t row) {
    if (QTreeWidgetItem* item = list_->topLevelItem(static_cast<int>(row)))
        ShowRowTexts(item, files_.row(row));
}

void CFileListPage::RefreshOutputColumn() {
    files_.RefreshOutputs(out_);
    for (size_t i = 0; i < files_.size(); ++i)
        list_->topLevelItem(static_cast<int>(i))->setText(3, FromUtf8(files_.row(i).output));
}

void CFileListPage::UpdateCountHeader() {
    list_->headerItem()->setText(0, FromUtf8(CountHeading(files_.size())));
}

void CFileListPage::EnableRowButtons(int count) {
    for (QWidget* b :
         {static_cast<QWidget*>(remove_), static_cast<QWidget*>(up_), static_cast<QWidget*>(down_)})
        b->setEnabled(count > 0);
    list_->setFocus();
}

void CFileListPage::SelectRows(const std::vector<int>& rows) {
    list_->setFocus();
    list_->clearSelection();
    for (int r : rows) {
        QTreeWidgetItem* item = list_->topLevelItem(r);
        if (item == nullptr) continue;
        item->setSelected(true);
        list_->setCurrentItem(item, 0, QItemSelectionModel::Select);
        list_->scrollToItem(item);
    }
}

void CFileListPage::SelectRow(int row) {
    SelectRows({row});
}

void CFileListPage::AddFile(const std::string& path) {
    if (!files_.AddFile(path, out_)) return;
    AppendRowItem(files_.rows().back());
}

void CFileListPage::AddFiles(const std::vector<std::string>& paths) {
    setEnabled(false);
    size_t before = files_.size();
    for (size_t i = 0; i < paths.size(); ++i) {
        AddFile(paths[i]);
        // A long folder fills the list in sight, without taking the user's input.
        if (i % 32 == 31) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    setEnabled(true);
    if (files_.size() > before) SelectRow(static_cast<int>(files_.size()) - 1);
    AfterAdding();
}

void CFileListPage::AfterAdding() {
    if (!files_.empty()) {
        convert_->setEnabled(true);
        EnableRowButtons(static_cast<int>(files_.size()));
    }
    UpdateCountHeader();
}

void CFileListPage::OnAddFiles() {
    QString start = FromUtf8(SettingsReadText("OpenFile", CAppHelper::HomeFolder()));
    QStringList chosen = prompts_.open_files ? prompts_.open_files(this, start) : QStringList();
    if (chosen.isEmpty()) return;
    std::vector<std::string> paths;
    for (const QString& p : chosen) paths.push_back(p.toStdString());
    AddFiles(paths);
    SettingsWritePath("OpenFile", FolderOf(paths.back()));
}

void CFileListPage::OnAddFolder() {
    FolderPick pick;
    pick.initial = SettingsReadText("openDir", CAppHelper::HomeFolder());
    pick.include_subfolders = SettingsReadInt("subdir", 0) != 0;
    pick.filter_index = 0;
    if (!prompts_.pick_folder || !prompts_.pick_folder(this, pick)) return;
    SettingsWriteInt("subdir", pick.include_subfolders ? 1 : 0);
    SettingsWritePath("openDir", pick.chosen);
    std::string filter = FolderFilterForIndex(pick.filter_index);
    if (pick.chosen.empty()) return;
    std::vector<common::Failure> unlisted;
    AddFiles(
        ScanFolderForImages(pick.chosen, filter, extensions_, pick.include_subfolders, &unlisted));
    // A folder that could not be listed may hold images the list now lacks: it
    // is named with the system's reason, as a job names an image it cannot read.
    if (unlisted.empty() || !prompts_.error) return;
    std::string message;
    for (const common::Failure& why : unlisted)
        message += (message.empty() ? "" : "\n") + common::FailureLine(why);
    prompts_.error(this, FromUtf8(message));
}

void CFileListPage::OnDropFiles(const QStringList& dropped) {
    if (running_ || dropped.isEmpty()) return;
    std::vector<std::string> paths;
    for (const QString& p : dropped) paths.push_back(p.toStdString());
    AddFiles(AcceptDroppedFiles(paths, extensions_));
}

void CFileListPage::dragEnterEvent(QDragEnterEvent* event) {
    if (!running_ && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CFileListPage::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    OnDropFiles(paths);
    event->acceptProposedAction();
}

void CFileListPage::OnRemove() {
    std::vector<int> selected = SelectedRows();
    if (selected.empty()) return;
    if (selected.size() >= 2 &&
        !(prompts_.confirm && prompts_.confirm(this, "Are you sure to delete selected item(s)?")))
        return;
    int next = files_.Remove(selected);
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        std::unique_ptr<QTreeWidgetItem>(list_->takeTopLevelItem(*it));
    if (next < 0) {
        convert_->setEnabled(false);
        EnableRowButtons(0);
    } else {
        SelectRow(next);
        EnableRowButtons(static_cast<int>(files_.size()));
    }
    UpdateCountHeader();
}

void CFileListPage::OnMoveUp() {
    std::vector<int> selected = SelectedRows();
    if (selected.empty()) return;
    std::vector<int> moved = files_.MoveUp(selected);
    ShowAllRows();
    SelectRows(moved);
}

void CFileListPage::OnMoveDown() {
    std::vector<int> selected = SelectedRows();
    if (selected.empty()) return;
    std::vector<int> moved = files_.MoveDown(selected);
    ShowAllRows();
    SelectRows(moved);
}

void CFileListPage::OnClearAll() {
    if (!files_.empty() && prompts_.confirm &&
        prompts_.confirm(this, "Are you sure to clear all items?")) {
        files_.Clear();
        list_->clear();
        convert_->setEnabled(false);
        EnableRowButtons(0);
    }
    UpdateCountHeader();
}

void CFileListPage::OnSelectAll() {
    list_->selectAll();
    EnableRowButtons(static_cast<int>(files_.size()));
}

void CFileListPage::OnOpenSourceFile() {
    std::vector<int> selected = SelectedRows();
    if (!selected.empty()) opener_.Open(FromUtf8(files_.row(selected.front()).path));
}

void CFileListPage::OnOpenOutput() {
    std::vector<int> selected = SelectedRows();
    if (selected.empty()) return;
    // A row that was converted into no PDF names no folder to open.
    const std::string folder = FolderOf(files_.row(selected.front()).output);
    if (!folder.empty()) opener_.Open(FromUtf8(folder));
}

void CFileListPage::OnModeChosen(int mode) {
    out_.mode = mode;
    ShowPath(output_box_, FromUtf8(out_.Shown()));
    RefreshOutputColumn();
}

void CFileListPage::OnBrowseOutput() {
    if (out_.mode == 0) {
        QString chosen = prompts_.choose_output_file
                             ? prompts_.choose_output_file(this, FromUtf8(out_.path0))
                             : QString();
        if (chosen.isEmpty()) return;
        out_.path0 = WithPdfExtension(chosen.toStdString());
    } else {
        std::string& folder = out_.mode == 1 ? out_.path1 : out_.path2;
        QString chosen = prompts_.choose_output_folder
                             ? prompts_.choose_output_folder(this, FromUtf8(folder))
                             : QString();
        if (chosen.isEmpty()) return;
        folder = WithTrailingSlash(chosen.toStdString());
    }
    ShowPath(output_box_, FromUtf8(out_.Shown()));
    RefreshOutputColumn();
}

void CFileListPage::OnOpen() {
    opener_.Open(output_box_->text());
}

void CFileListPage::OnSettings() {
    if (prompts_.settings_sheet && prompts_.settings_sheet(this, settings_) == 1)
        settings_ = LoadConvertSettings();
}

std::vector<QWidget*> CFileListPage::ControlsOffWhileConverting() const {
    std::vector<QWidget*> controls = {add_,        remove_,          up_,
                                      down_,       settings_button_, add_folder_,
                                      output_box_, browse_output_,   open_};
    for (QAbstractButton* radio : modes_->buttons()) controls.push_back(radio);
    return controls;
}

QMenu* CFileListPage::MakeContextMenu() {
    auto* menu = new QMenu(this);
    bool any_row = !files_.empty();
    bool selected = !SelectedRows().empty();
    struct Entry {
        int id;
        const char* text;
        bool enabled;
        bool separator_after;
    } entries[] = {
        {kMenuAddFiles, "Add Files(s)...", true, false},
        {kMenuAddFolder, "Add Folder...", true, true},
        {kMenuRemove, "Remove\tDel", selected, false},
        {kMenuClearAll, "Clear All", any_row, true},
        {kMenuUp, "Up", selected, false},
        {kMenuDown, "Down", selected, true},
        {kMenuSelectAll, "Select All\tCtrl+A", any_row, true},
        {kMenuOpenSource, "Open Source File", true, false},
        {kMenuOpenOutput, "Open Output", true, false},
    };
    for (const Entry& e : entries) {
        QAction* action = menu->addAction(e.text);
        action->setData(e.id);
        action->setEnabled(e.enabled);
        if (e.separator_after) menu->addSeparator();
    }
    connect(menu, &QMenu::triggered, this, [this](QAction* action) {
        switch (action->data().toInt()) {
            case kMenuAddFiles:
                return OnAddFiles();
            case kMenuAddFolder:
                return OnAddFolder();
            case kMenuRemove:
                return OnRemove();
            case kMenuClearAll:
                return OnClearAll();
            case kMenuUp:
                return OnMoveUp();
            case kMenuDown:
                return OnMoveDown();
            case kMenuSelectAll:
                return OnSelectAll();
            case kMenuOpenSource:
                return OnOpenSourceFile();
            case kMenuOpenOutput:
                return OnOpenOutput();
            default:
                return;
        }
    });
    return menu;
}

void CFileListPage::OnContextMenu(const QPoint& pos) {
    if (running_) return;
    EnableRowButtons(static_cast<int>(SelectedRows().size()));
    std::unique_ptr<QMenu> menu(MakeContextMenu());
    menu->exec(list_->viewport()->mapToGlobal(pos));
}

bool CFileListPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        bool select_all = key->key() == Qt::Key_A && (key->modifiers() & Qt::ControlModifier);
        if (key->key() == Qt::Key_Delete || select_all) {
            if (!running_) {
                if (select_all)
                    OnSelectAll();
                else
                    OnRemove();
            }
            return true;
        }
    }
    return CPage::eventFilter(watched, event);
}

}  // namespace tess::gui
