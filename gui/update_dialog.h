#pragma once
// "Check for new version": the own and the latest version, what that means, and
// a download link when a newer version exists.
#include <QDialog>

#include "gui/logic/update_answer.h"

class QLabel;

namespace tess::gui {

class CUrlLabel;
class LinkOpener;

class CUpdateDialog : public QDialog {
    Q_OBJECT
  public:
    enum ControlId {
        kIdOk = 1,
        kIdOwnVersion = 1139,
        kIdLatestVersion = 1140,
        kIdResult = 1141,
        kIdDownload = 1142,
    };

    CUpdateDialog(const UpdateAnswer& answer, LinkOpener& opener, QWidget* parent);

    QString Text(int id) const;
    CUrlLabel* download() const { return download_; }

  private:
    CUrlLabel* download_;
};

}  // namespace tess::gui
