#pragma once
// The fourth tab: the program and its version, links for feedback and support,
// the help file, and the check for a newer version.
#include <QPointer>

#include "gui/page.h"
#include "gui/update_dialog.h"
#include "gui/update_fetch.h"

class QPushButton;

namespace tess::gui {

class CUrlLabel;
class LinkOpener;

class CAboutPage : public CPage {
    Q_OBJECT
  public:
    enum ControlId {
        kIdProgramLine = 1004,
        kIdSupportGroup = 1023,
        kIdHomePage = 1025,
        kIdSupportMail = 1026,
        kIdHelp = 1028,
        kIdCheckForUpdates = 1164,
    };

    CAboutPage(LinkOpener& opener, QWidget* parent);

    void OnHelp();
    void OnCheckForUpdates();

    // How long the update request may take, in milliseconds.
    void SetUpdateTimeout(int ms) { update_timeout_ms_ = ms; }
    // The version-check dialog shown last, while it is open.
    CUpdateDialog* update_dialog() const { return update_dialog_; }
    CUrlLabel* home_page() const { return home_page_; }
    CUrlLabel* support_mail() const { return support_mail_; }

  private:
    LinkOpener& opener_;
    CUrlLabel* home_page_;
    CUrlLabel* support_mail_;
    QPushButton* check_;
    UpdateFetcher fetcher_;
    QPointer<CUpdateDialog> update_dialog_;
    int update_timeout_ms_ = 15000;
};

}  // namespace tess::gui
