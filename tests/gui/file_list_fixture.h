#pragma once
// A file-list page over a scratch folder with three small files, every dialog
// answered by the test and every question counted.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTreeWidget>
#include <cstdlib>
#include <memory>

#include "gui/file_list_page.h"
#include "gui/link_opener.h"
#include "gui/logic/settings_file.h"
#include "support/run_command.h"

namespace tess::test {

using namespace tess::gui;

struct RecordingOpener : LinkOpener {
    QStringList opened;
    bool Open(const QString& target) override {
        opened << target;
        return true;
    }
};

// A page over a scratch folder with three images, every dialog answered by
// the test and every question counted.
struct PageFixture : ::testing::Test {
    ScratchDir dir;
    RecordingOpener opener;
    QWidget host;
    std::unique_ptr<CFileListPage> page;
    QStringList files_to_open;
    FolderPick folder_answer;
    bool folder_ok = true;
    QString output_answer;
    int questions = 0;
    bool answer = true;
    QStringList errors;
    std::string old_home;

    void SetUp() override {
        const char* home = getenv("HOME");
        old_home = home ? home : "";
        setenv("HOME", dir.path().c_str(), 1);
        SetSettingsPath(dir / "Settings.ini");
        for (const char* f : {"a.tif", "b.tif", "c.bmp"})
            WriteFile(dir / f, std::string(2048, 'x'));
        host.resize(700, 500);
        page = std::make_unique<CFileListPage>(opener, &host);
        page->resize(660, 460);
        FileListPrompts& p = page->prompts();
        p.open_files = [this](QWidget*, const QString&) { return files_to_open; };
        p.pick_folder = [this](QWidget*, FolderPick& pick) {
            std::string initial = pick.initial;
            bool subfolders = pick.include_subfolders;
            pick = folder_answer;
            pick.initial = initial;
            folder_answer.include_subfolders = subfolders;  // what the picker was given
            return folder_ok;
        };
        p.choose_output_file = [this](QWidget*, const QString&) { return output_answer; };
        p.choose_output_folder = [this](QWidget*, const QString&) { return output_answer; };
        p.confirm = [this](QWidget*, const QString&) {
            ++questions;
            return answer;
        };
        p.error = [this](QWidget*, const QString& m) { errors << m; };
        page->ShowPage();
    }
    void TearDown() override {
        page.reset();
        setenv("HOME", old_home.c_str(), 1);
    }

    QTreeWidget* List() { return page->list(); }
    QString Cell(int row, int column) { return List()->topLevelItem(row)->text(column); }
    QAbstractButton* Button(int id) { return qobject_cast<QAbstractButton*>(page->Control(id)); }
    QLineEdit* OutputBox() { return qobject_cast<QLineEdit*>(page->Control(1044)); }
    void AddThree() {
        files_to_open = {QString::fromStdString(dir / "a.tif"),
                         QString::fromStdString(dir / "b.tif"),
                         QString::fromStdString(dir / "c.bmp")};
        page->OnAddFiles();
    }
    std::string Order() {
        std::string s;
        for (const FileListRow& r : page->files().rows()) s += r.path.substr(r.path.size() - 5, 1);
        return s;
    }
};

}  // namespace tess::test
