// The file-list page driven as a user would: its dialogs answered by fakes,
// its list and keys checked afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>

#include "file_list_fixture.h"
#include "gui/file_list_page.h"
#include "gui/folder_picker.h"
#include "gui/link_opener.h"
#include "gui/logic/settings_file.h"
#include "gui_test_util.h"
#include "platform/paths.h"
#include "support/file_modes.h"

using namespace tess::gui;
using tess::test::PageFixture;
using tess::test::ReadFile;
using tess::test::ScratchDir;
using tess::test::WaitFor;
using tess::test::WriteFile;

TEST_F(PageFixture, StartsEmptyWithItsColumnsAndButtons) {
    QTreeWidgetItem* h = List()->headerItem();
    QStringList headings;
    for (int c = 0; c < 5; ++c) headings << h->text(c);
    EXPECT_EQ(headings.join('|'), "Image Files (0)|Size|Type|PDF Files|Status");
    EXPECT_EQ(List()->columnWidth(0), 140);
    EXPECT_EQ(List()->columnWidth(3), 100);
    for (int id : {1037, 1038, 1039, 1040}) EXPECT_FALSE(Button(id)->isEnabled()) << id;
    EXPECT_TRUE(Button(1036)->isEnabled());
    EXPECT_TRUE(OutputBox()->isReadOnly());
    EXPECT_TRUE(qobject_cast<QRadioButton*>(page->Control(1055))->isChecked());
    EXPECT_EQ(OutputBox()->text().toStdString(),
              dir.path() + "/Kestrune/Tessaline Converter/MyPDF.pdf");
    page->OnConvert();
    EXPECT_EQ(errors, QStringList{"Can't convert, please add files first!"});
}

TEST_F(PageFixture, AddFilesFillsTheRowsAndRemembersTheFolder) {
    WriteFile(dir / "notes.txt", "1");
    ASSERT_EQ(::mkfifo((dir / "pipe.tif").c_str(), 0600), 0);
    files_to_open = {QString::fromStdString(dir / "a.tif"),
                     QString::fromStdString(dir / "pipe.tif"),
                     QString::fromStdString(dir / "notes.txt")};
    page->OnAddFiles();
    // A chosen file is added whatever its extension; the FIFO is not (and the
    // window did not block on it).
    ASSERT_EQ(List()->topLevelItemCount(), 2);
    EXPECT_EQ(Cell(0, 0).toStdString(), dir / "a.tif");
    EXPECT_EQ(Cell(0, 1), "2 KB");
    EXPECT_EQ(Cell(0, 2), "TIF");
    EXPECT_EQ(Cell(0, 3).toStdString(), page->output().path0);
    EXPECT_EQ(Cell(0, 4), "-");
    EXPECT_EQ(Cell(1, 1), "1 KB");
    EXPECT_EQ(Cell(1, 2), "TXT");
    EXPECT_EQ(List()->headerItem()->text(0), "Image Files (2)");
    EXPECT_EQ(page->SelectedRows(), std::vector<int>{1});
    for (int id : {1037, 1038, 1039, 1040}) EXPECT_TRUE(Button(id)->isEnabled()) << id;
    EXPECT_EQ(SettingsReadText("OpenFile", ""), dir.path() + "/");

    files_to_open.clear();  // Cancel adds and writes nothing
    WriteFile(dir / "Settings.ini", "[Settings]\r\n");
    page->OnAddFiles();
    EXPECT_EQ(List()->topLevelItemCount(), 2);
    EXPECT_EQ(SettingsReadText("OpenFile", "none"), "none");
}

// Sizes and paths are shown whole where a cut would mislead: a big file's size
// widens its column rather than lose digits in the middle ("171...0 KB" reads as
// another number), and a path too long for its box shows its beginning.
TEST_F(PageFixture, BigSizesAndLongPathsShowWhereTheyBegin) {
    // A sparse file of 1.76 GB, and a small one beside it.
    const std::string big = dir / "scan.tif";
    {
        std::FILE* f = std::fopen(big.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(::ftruncate(::fileno(f), 1760000000), 0);
        std::fclose(f);
    }
    files_to_open = {QString::fromStdString(dir / "a.tif"), QString::fromStdString(big)};
    page->OnAddFiles();
    ASSERT_EQ(List()->topLevelItemCount(), 2);
    EXPECT_EQ(Cell(1, 1), "1718750 KB");
    QAbstractItemView* view = List();
    EXPECT_LE(view->sizeHintForColumn(1), List()->columnWidth(1));
    EXPECT_GE(List()->columnWidth(1), 70) << "never narrower than its own width";

    // At first start the output box holds the default output file under the home
    // folder, longer than the box: its leading '/' is in sight.
    const QString shown = OutputBox()->text();
    ASSERT_TRUE(shown.startsWith('/'));
    ASSERT_GT(OutputBox()->fontMetrics().horizontalAdvance(shown), OutputBox()->width());
    EXPECT_EQ(OutputBox()->cursorPosition(), 0);
    // So after a choice of another output.
    output_answer = QString::fromStdString(dir / std::string(60, 'n') + ".pdf");
    page->OnBrowseOutput();
    EXPECT_EQ(OutputBox()->text(), output_answer);
    EXPECT_EQ(OutputBox()->cursorPosition(), 0);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    tess::test::SaveScreenshot(page.get(), "file-list-big-size-long-path.png");
}

TEST_F(PageFixture, AddFolderScansWithThePickersOptionsAndStoresThem) {
    ::mkdir((dir / "sub").c_str(), 0700);
    WriteFile(dir / "sub/d.tiff", "x");
    WriteFile(dir / "sub/e.bmp", "x");
    WriteFile(dir / "Settings.ini", "[Settings]\r\nsubdir=1\r\n");
    folder_answer.chosen = dir.path();
    folder_answer.include_subfolders = false;
    folder_answer.filter_index = 1;
    folder_ok = false;
    page->OnAddFolder();
    EXPECT_TRUE(folder_answer.include_subfolders) << "the picker opens with the stored box";
    EXPECT_EQ(List()->topLevelItemCount(), 0);
    EXPECT_EQ(SettingsReadText("openDir", "none"), "none") << "Cancel writes nothing";

    folder_ok = true;
    folder_answer.include_subfolders = true;
    page->OnAddFolder();  // TIF only, with subfolders
    std::vector<std::string> paths;
    for (const FileListRow& r : page->files().rows()) paths.push_back(r.path);
    EXPECT_EQ(paths, (std::vector<std::string>{dir / "a.tif", dir / "b.tif", dir / "sub/d.tiff"}));
    EXPECT_EQ(SettingsReadInt("subdir", -1), 1);
    EXPECT_EQ(SettingsReadText("openDir", ""), dir.path());

    folder_answer.include_subfolders = false;
    folder_answer.filter_index = 0;
    page->OnAddFolder();
    EXPECT_EQ(page->files().size(), 6u);
    EXPECT_EQ(SettingsReadInt("subdir", -1), 0);
    EXPECT_EQ(List()->headerItem()->text(0), "Image Files (6)");
}

TEST_F(PageFixture, AddFolderNamesEachFolderItCannotListWithTheReason) {
    // a.tif, b.tif and c.bmp stand in the scratch folder; sub/d.tif may be read,
    // locked/e.tif and sub/shut/f.tif may not.
    for (const char* f : {"sub/d.tif", "locked/e.tif", "sub/shut/f.tif"}) {
        ASSERT_TRUE(tess::platform::CreateParentFolders(dir / f));
        WriteFile(dir / f, "x");
    }
    tess::test::LockedFolder locked(dir / "locked"), shut(dir / "sub/shut");
    tess::test::ModesEnforced as_any_user;
    ASSERT_FALSE(tess::test::CanList(dir / "locked")) << "the folder must be unreadable";
    const std::string why = std::strerror(EACCES);
    folder_answer.include_subfolders = true;
    folder_answer.filter_index = 0;
    folder_answer.chosen = dir.path();
    page->OnAddFolder();
    std::vector<std::string> paths;
    for (const FileListRow& r : page->files().rows()) paths.push_back(r.path);
    EXPECT_EQ(paths, (std::vector<std::string>{dir / "a.tif", dir / "b.tif", dir / "c.bmp",
                                               dir / "sub/d.tif"}));
    auto told = [this] {
        std::vector<std::string> messages;
        for (const QString& m : errors) messages.push_back(m.toStdString());
        return messages;
    };
    EXPECT_EQ(told(),
              std::vector<std::string>{dir / "locked: " + why + "\n" + dir / "sub/shut: " + why});

    // The folder chosen itself; without subfolders only it is listed.
    errors.clear();
    folder_answer.chosen = dir / "locked";
    page->OnAddFolder();
    EXPECT_EQ(told(), std::vector<std::string>{dir / "locked: " + why});
    folder_answer.chosen = dir / "sub";
    folder_answer.include_subfolders = false;
    page->OnAddFolder();
    EXPECT_EQ(errors.size(), 1) << "a folder not walked into is not named";
    EXPECT_EQ(page->files().size(), 5u);
}

TEST_F(PageFixture, DropsAddOnlyEditionFiles) {
    WriteFile(dir / "UP.TIFF", "x");
    WriteFile(dir / "x.ti", "x");
    ::mkdir((dir / "folder.tif").c_str(), 0700);
    WriteFile(dir / "folder.tif/in.tif", "x");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir / "UP.TIFF")),
                  QUrl::fromLocalFile(QString::fromStdString(dir / "x.ti")),
                  QUrl::fromLocalFile(QString::fromStdString(dir / "folder.tif"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(page.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(page.get(), &drop);
    ASSERT_EQ(page->files().size(), 1u);
    EXPECT_EQ(page->files().row(0).path, dir / "UP.TIFF");
    EXPECT_EQ(List()->headerItem()->text(0), "Image Files (1)");
    EXPECT_TRUE(Button(1040)->isEnabled());
}

TEST_F(PageFixture, RemoveAsksOnlyForSeveralRows) {
    AddThree();
    page->SelectRow(1);
    Button(1037)->click();
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(Order(), "ac");
    EXPECT_EQ(page->SelectedRows(), std::vector<int>{0});

    page->OnSelectAll();
    answer = false;
    page->OnRemove();
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(Order(), "ac");
    answer = true;
    page->OnRemove();
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(page->files().size(), 0u);
    EXPECT_EQ(List()->topLevelItemCount(), 0);
    for (int id : {1037, 1038, 1039, 1040}) EXPECT_FALSE(Button(id)->isEnabled()) << id;
    EXPECT_EQ(List()->headerItem()->text(0), "Image Files (0)");
}

TEST_F(PageFixture, UpAndDownMoveRowsWithTheirTextsAndSelection) {
    AddThree();
    page->SelectRows({1, 2});
    Button(1038)->click();
    EXPECT_EQ(Order(), "bca");
    EXPECT_EQ(page->SelectedRows(), (std::vector<int>{0, 1}));
    EXPECT_EQ(Cell(1, 2), "BMP");
    Button(1038)->click();  // row 0 is selected: nothing moves
    EXPECT_EQ(Order(), "bca");
    EXPECT_EQ(page->SelectedRows(), (std::vector<int>{0, 1}));
    Button(1039)->click();
    EXPECT_EQ(Order(), "abc");
    EXPECT_EQ(page->SelectedRows(), (std::vector<int>{1, 2}));
    EXPECT_EQ(Cell(2, 0).toStdString(), dir / "c.bmp");
}

TEST_F(PageFixture, KeysAndContextMenu) {
    std::unique_ptr<QMenu> empty_menu(page->MakeContextMenu());
    QStringList disabled;
    for (QAction* a : empty_menu->actions())
        if (!a->isSeparator() && !a->isEnabled()) disabled << a->text();
    EXPECT_EQ(disabled.join('|'), "Remove\tDel|Clear All|Up|Down|Select All\tCtrl+A");
    EXPECT_EQ(empty_menu->actions().size(), 13);  // nine commands, four separators

    AddThree();
    QTest::keyClick(List(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(page->SelectedRows(), (std::vector<int>{0, 1, 2}));
    page->SelectRow(2);
    QTest::keyClick(List(), Qt::Key_Delete);
    EXPECT_EQ(Order(), "ab");

    std::unique_ptr<QMenu> menu(page->MakeContextMenu());
    auto find = [&](int id) {
        for (QAction* a : menu->actions())
            if (a->data().toInt() == id) return a;
        return static_cast<QAction*>(nullptr);
    };
    page->SelectRow(0);
    find(CFileListPage::kMenuOpenSource)->trigger();
    find(CFileListPage::kMenuOpenOutput)->trigger();
    EXPECT_EQ(opener.opened,
              (QStringList{QString::fromStdString(dir / "a.tif"),
                           QString::fromStdString(dir.path() + "/Kestrune/Tessaline Converter/")}));
    answer = false;
    find(CFileListPage::kMenuClearAll)->trigger();
    EXPECT_EQ(page->files().size(), 2u);
    answer = true;
    find(CFileListPage::kMenuClearAll)->trigger();
    EXPECT_EQ(page->files().size(), 0u);
    EXPECT_EQ(questions, 2);
}

TEST_F(PageFixture, ModesRewriteTheOutputColumnAndTheKeysAreStoredOnHide) {
    ::mkdir((dir / "scans").c_str(), 0700);
    WriteFile(dir / "scans/s.tif", "x");
    AddThree();
    page->AddFile(dir / "scans/s.tif");
    qobject_cast<QRadioButton*>(page->Control(1056))->click();
    std::string out = dir.path() + "/Kestrune/Tessaline Converter/";
    EXPECT_EQ(Cell(0, 3).toStdString(), out + "a.pdf");
    EXPECT_EQ(OutputBox()->text().toStdString(), out);

    output_answer = "";  // Cancel keeps the folder
    Button(1045)->click();
    EXPECT_EQ(OutputBox()->text().toStdString(), out);
    output_answer = QString::fromStdString(dir / "pdfs");
    Button(1045)->click();
    EXPECT_EQ(OutputBox()->text().toStdString(), dir / "pdfs/");
    EXPECT_EQ(Cell(2, 3).toStdString(), dir / "pdfs/c.pdf");

    qobject_cast<QRadioButton*>(page->Control(1142))->click();
    std::string folder = dir.path().substr(dir.path().rfind('/') + 1);
    EXPECT_EQ(Cell(0, 3).toStdString(), out + folder + ".pdf");
    EXPECT_EQ(Cell(3, 3).toStdString(), out + "scans.pdf");

    qobject_cast<QRadioButton*>(page->Control(1055))->click();
    output_answer = QString::fromStdString(dir / "All.Pdf.x");
    Button(1045)->click();
    EXPECT_EQ(OutputBox()->text().toStdString(), dir / "All.Pdf.x.pdf");
    EXPECT_EQ(Cell(3, 3).toStdString(), dir / "All.Pdf.x.pdf");
    Button(1046)->click();
    EXPECT_EQ(opener.opened, QStringList{QString::fromStdString(dir / "All.Pdf.x.pdf")});

    page->HidePage();
    std::string ini = ReadFile(dir / "Settings.ini");
    EXPECT_NE(ini.find("outMode=0"), std::string::npos) << ini;
    EXPECT_NE(ini.find("outPath0=" + dir / "All.Pdf.x.pdf"), std::string::npos) << ini;
    EXPECT_NE(ini.find("outPath1=" + dir / "pdfs/"), std::string::npos) << ini;
}

TEST_F(PageFixture, SettingsSheetOkReloadsTheRecord) {
    int sheets = 0;
    page->prompts().settings_sheet = [&](QWidget*, const ConvertSettings& s) {
        ++sheets;
        EXPECT_EQ(s.quality, page->settings().quality);
        SettingsWriteInt("quality", 42);
        return sheets == 1 ? 0 : 1;
    };
    Button(1141)->click();
    EXPECT_NE(page->settings().quality, 42) << "Cancel keeps the record";
    Button(1141)->click();
    EXPECT_EQ(page->settings().quality, 42);
}

// The folder picker: its two inputs follow the bottom and right edges, start
// from what the caller gives, and report the chosen folder only on OK.
TEST(FolderPicker, InputsFollowTheEdgesAndResultsComeBackOnOk) {
    ScratchDir dir;
    ::mkdir((dir / "pick").c_str(), 0700);
    QWidget owner;
    CFolderBrowser picker(&owner, 1, "Please Select Folder", dir.path(), true, 0);
    picker.SetFilterSet(1);
    QComboBox* formats = picker.format_list();
    QStringList entries;
    for (int i = 0; i < formats->count(); ++i) entries << formats->itemText(i);
    EXPECT_EQ(entries.join('|'), "All Support|TIF|BMP");
    EXPECT_EQ(formats->currentIndex(), 0);
    EXPECT_EQ(picker.subfolder_box()->text(), " Include Subfolder");
    EXPECT_TRUE(picker.subfolder_box()->isChecked());
    for (QSize size : {QSize(360, 420), QSize(700, 640), QSize(330, 300)}) {
        picker.resize(size);
        picker.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
        QRect box = picker.subfolder_box()->geometry();
        QRect list = formats->geometry();
        EXPECT_EQ(picker.height() - (box.bottom() + 1), CFolderBrowser::kBottomGap);
        EXPECT_EQ(picker.height() - (list.bottom() + 1), CFolderBrowser::kBottomGap);
        EXPECT_EQ(picker.width() - (list.right() + 1), CFolderBrowser::kRightGap);
        EXPECT_FALSE(box.intersects(list));
        EXPECT_LE(picker.tree()->geometry().bottom(), box.top());
    }
    tess::test::SaveScreenshot(&picker, "folder-picker.png");
    picker.hide();

    QTimer::singleShot(0, &picker, [&] {
        picker.SelectFolder(dir / "pick");
        picker.subfolder_box()->setChecked(false);
        formats->setCurrentIndex(2);
        picker.ok_button()->click();
    });
    ASSERT_TRUE(picker.Run());
    EXPECT_EQ(picker.GetPath(), dir / "pick");
    EXPECT_FALSE(picker.GetIncludeSubfolders());
    EXPECT_EQ(picker.GetFilterIndex(), 2);

    CFolderBrowser again(&owner, 1, "Please Select Folder", dir.path(), false, 0);
    again.SetFilterSet(1);
    EXPECT_EQ(again.format_list()->currentIndex(), 0) << "starts on All Support every time";
    QTimer::singleShot(0, &again, [&] { again.reject(); });
    EXPECT_FALSE(again.Run());
    EXPECT_TRUE(again.GetPath().empty());
}

namespace {

// True when `list` shows its current entry whole.
bool ShowsWholeText(QComboBox* list) {
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                QStyle::SC_ComboBoxEditField, list);
    return list->fontMetrics().horizontalAdvance(list->currentText()) <= field.width();
}

}  // namespace

// Opened as the file list opens it (no resize first), the picker shows the
// whole format entry and scrolls its start folder into view, even one deep in a
// long folder that the tree is still reading.
TEST(FolderPicker, FirstShowFitsTheFormatsAndShowsTheStartFolder) {
    ScratchDir dir;
    for (int i = 0; i < 80; ++i) ::mkdir((dir / ("f" + std::to_string(100 + i))).c_str(), 0700);
    tess::platform::CreateParentFolders(dir / "zz-start/inner/");
    QWidget owner;
    CFolderBrowser picker(&owner, 1, "Please Select Folder", dir / "zz-start/inner", true, 0);
    picker.SetFilterSet(1);
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    EXPECT_TRUE(ShowsWholeText(picker.format_list()))
        << picker.format_list()->width() << " wide for "
        << picker.format_list()->sizeHint().width();
    QTreeView* tree = picker.tree();
    // Once the folders above the start folder have been read in.
    auto* model = qobject_cast<QFileSystemModel*>(tree->model());
    ASSERT_NE(model, nullptr);
    QModelIndex folder = model->index(QString::fromStdString(dir.path()));
    ASSERT_TRUE(WaitFor([&] { return model->rowCount(folder) == 81; }));
    QString parent = QFileInfo(QString::fromStdString(dir.path())).path();
    qsizetype siblings = QDir(parent).entryList(QDir::AllDirs | QDir::NoDotAndDotDot).size();
    ASSERT_TRUE(WaitFor([&] { return model->rowCount(model->index(parent)) >= siblings; }));
    QTest::qWait(50);
    auto start_shown = [&] {
        QRect row = tree->visualRect(tree->currentIndex());
        return row.isValid() && tree->viewport()->rect().contains(row);
    };
    EXPECT_TRUE(WaitFor(start_shown, 10000));
    EXPECT_EQ(tree->model()->data(tree->currentIndex()).toString(), "inner");
    tess::test::SaveScreenshot(&picker, "folder-picker-start.png");
}

// The tree sorts the folders it has read in the background, after they arrived:
// a sort that moves the start folder (on a real display, /tmp's folders sorted a
// moment after they came in) keeps it in sight until the user picks another.
TEST(FolderPicker, TheStartFolderStaysInSightWhenTheTreeIsSorted) {
    ScratchDir dir;
    for (int i = 0; i < 80; ++i) ::mkdir((dir / ("f" + std::to_string(100 + i))).c_str(), 0700);
    tess::platform::CreateParentFolders(dir / "zz-start/");
    QWidget owner;
    CFolderBrowser picker(&owner, 1, "Please Select Folder", dir / "zz-start", false, 0);
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    QTreeView* tree = picker.tree();
    auto* model = qobject_cast<QFileSystemModel*>(tree->model());
    ASSERT_NE(model, nullptr);
    QModelIndex folder = model->index(QString::fromStdString(dir.path()));
    ASSERT_TRUE(WaitFor([&] { return model->rowCount(folder) == 81; }));
    auto start_shown = [&] {
        QRect row = tree->visualRect(tree->currentIndex());
        return row.isValid() && tree->viewport()->rect().contains(row);
    };
    ASSERT_TRUE(WaitFor(start_shown, 10000));
    // The last of 81 folders becomes the first: it moves far up in the tree.
    model->sort(0, Qt::DescendingOrder);
    EXPECT_EQ(model->data(tree->currentIndex()).toString(), "zz-start");
    // The view follows the sort from the event loop: a loaded machine may take a
    // while to get there, and a view that never follows fails all the same.
    EXPECT_TRUE(WaitFor(start_shown, 10000)) << tree->visualRect(tree->currentIndex()).y();

    // Once the user picks another folder, the view is theirs.
    QModelIndex other = model->index(QString::fromStdString(dir / "f100"));
    tree->setCurrentIndex(other);
    tree->scrollToTop();
    model->sort(0, Qt::AscendingOrder);
    QTest::qWait(100);
    EXPECT_EQ(tree->verticalScrollBar()->value(), 0);
}
