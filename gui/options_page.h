#pragma once
// The third tab: the action after a conversion, the rule for an output that
// already exists, the process priority, and whether and where logs are written.
#include <functional>

#include "gui/page.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace tess::gui {

class COptionsPage : public CPage {
    Q_OBJECT
  public:
    enum ControlId {
        kIdAfterGroup = 1023,
        kIdExistingGroup = 1024,
        kIdProcessGroup = 1048,
        kIdAfter = 1049,
        kIdPriority = 1050,
        kIdExists = 1051,
        kIdRecordLog = 1108,
        kIdLogFolder = 1109,
        kIdBrowseLog = 1110,
    };

    explicit COptionsPage(QWidget* parent);

    // Chooses a folder for the logs; empty when the user cancels. The default
    // opens the desktop's folder dialog.
    void SetFolderPicker(std::function<QString(QWidget*, const QString&)> picker);

    void LoadOptions();
    void SaveOptions();
    void OnRecordLog();
    void OnBrowseLogFolder();

  protected:
    void OnShown() override { LoadOptions(); }
    void OnHidden() override { SaveOptions(); }

  private:
    QComboBox* after_;
    QComboBox* exists_;
    QComboBox* priority_;
    QCheckBox* log_;
    QLineEdit* log_folder_;
    QPushButton* browse_;
    std::function<QString(QWidget*, const QString&)> picker_;
};

}  // namespace tess::gui
