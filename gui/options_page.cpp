#include "gui/options_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "gui/logic/app_helper.h"
#include "gui/logic/dialog_units.h"
#include "gui/logic/settings_file.h"
#include "gui/sheet_controls.h"

namespace tess::gui {

COptionsPage::COptionsPage(QWidget* parent) : CPage(parent) {
    Place(new QGroupBox("After Conversion"), kIdAfterGroup, 10, 5, 375, 45);
    QLabel* after_text = PlaceText("After Conversion:", 0, 20, 24);
    after_ = Place(new QComboBox, kIdAfter, 90, 22, 155, 12);
    after_->addItems({"Do Nothing", "Shut Down", "Stand By", "Restart", "Log Off", "Exit Program",
                      "Open Output"});

    Place(new QGroupBox("Existing File"), kIdExistingGroup, 10, 60, 375, 45);
    QLabel* exists_text = PlaceText("If output file exists:", 0, 20, 82);
    exists_ = Place(new QComboBox, kIdExists, 90, 80, 155, 12);
    exists_->addItems({"Ask always", "Overwrite", "Create new file", "Append"});

    Place(new QGroupBox("Process"), kIdProcessGroup, 10, 115, 375, 45);
    QLabel* priority_text = PlaceText("Process Priority:", 0, 20, 137);
    priority_ = Place(new QComboBox, kIdPriority, 90, 135, 155, 12);
    priority_->addItems({"Idel", "Below Normal", "Normal", "Above Normal", "High"});

    Place(new QGroupBox, 0, 10, 170, 375, 45);
    log_ = Place(new QCheckBox("Record Log"), kIdRecordLog, 15, 170, 52, 10);
    PaintWhite(log_);  // it sits over the frame's top edge
    log_->resize(log_->sizeHint().width() + 4, log_->height());
    log_folder_ = Place(new QLineEdit, kIdLogFolder, 20, 190, 330, 12);
    log_folder_->setReadOnly(true);
    browse_ = Place(new QPushButton("..."), kIdBrowseLog, 355, 190, 24, 12);
    log_folder_->setEnabled(false);
    browse_->setEnabled(false);

    // The face is wider than the layout's original one: keep every label clear of
    // its list and centre the texts on the lists.
    int list_x = DluX(90);
    for (QLabel* t : {after_text, exists_text, priority_text})
        list_x = qMax(list_x, t->x() + t->width() + 8);
    for (auto [text, list] : {std::pair{after_text, after_}, std::pair{exists_text, exists_},
                              std::pair{priority_text, priority_}}) {
        list->setGeometry(list_x, list->y() - 3, list->width(), list->height() + 6);
        text->move(text->x(), list->y() + (list->height() - text->height()) / 2);
    }
    log_folder_->setGeometry(log_folder_->x(), log_folder_->y() - 3, log_folder_->width(),
                             log_folder_->height() + 6);
    browse_->setGeometry(browse_->x(), log_folder_->y(), browse_->width(), log_folder_->height());

    connect(log_, &QCheckBox::clicked, this, &COptionsPage::OnRecordLog);
    connect(browse_, &QPushButton::clicked, this, &COptionsPage::OnBrowseLogFolder);
    picker_ = [](QWidget* owner, const QString& start) {
        return QFileDialog::getExistingDirectory(owner, "Select Log Folder", start);
    };
    LoadOptions();
}

void COptionsPage::SetFolderPicker(std::function<QString(QWidget*, const QString&)> picker) {
    picker_ = std::move(picker);
}

void COptionsPage::LoadOptions() {
    after_->setCurrentIndex(SettingsReadInt("after", 0));
    exists_->setCurrentIndex(SettingsReadInt("exists", 2));
    priority_->setCurrentIndex(SettingsReadInt("priority", 2));
    log_->setChecked(SettingsReadInt("log", 0) == 1);
    std::string folder = SettingsReadText("logpath", "");
    if (folder.empty()) folder = CAppHelper::ProgramFilePath("");
    ShowPath(log_folder_, FromUtf8(folder));
    if (log_->isChecked()) {
        log_folder_->setEnabled(true);
        browse_->setEnabled(true);
    }
}

void COptionsPage::SaveOptions() {
    SettingsWriteInt("after", after_->currentIndex());
    SettingsWriteInt("exists", exists_->currentIndex());
    SettingsWriteInt("priority", priority_->currentIndex());
    SettingsWriteInt("log", log_->isChecked() ? 1 : 0);
    SettingsWritePath("logpath", log_folder_->text().toStdString());
}

void COptionsPage::OnRecordLog() {
    bool on = log_->isChecked();
    log_folder_->setEnabled(on);
    browse_->setEnabled(on);
}

void COptionsPage::OnBrowseLogFolder() {
    QString chosen = picker_ ? picker_(this, log_folder_->text()) : QString();
    if (!chosen.isEmpty()) ShowPath(log_folder_, chosen);
}

}  // namespace tess::gui
