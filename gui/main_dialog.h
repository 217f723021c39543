#pragma once
// The main window: a frameless, round-cornered window drawn from pictures, with
// its own caption band, minimise and close pictures, four picture tabs on the
// left and the page area in which one of the four pages is shown.
#include <QLabel>
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <string>

#include "gui/logic/main_state.h"

namespace tess::gui {

class CAboutPage;
class CFileListPage;
class COptionsPage;
class CPage;
class CWatchPage;
class LinkOpener;

class CMainDialog : public QWidget {
    Q_OBJECT
  public:
    // `warn` shows a warning message; the default is a message box titled
    // "Tessaline Converter".
    CMainDialog(LinkOpener& opener, std::string edition_key, QWidget* parent = nullptr);
    ~CMainDialog() override;

    void SetWarning(std::function<void(const QString&)> warn) { warn_ = std::move(warn); }

    int current_tab() const { return state_.current_tab(); }
    bool converting() const { return state_.converting(); }
    CPage* page(int tab) const;
    COptionsPage* options_page() const { return options_page_; }
    CAboutPage* about_page() const { return about_page_; }
    // The picture or frame with template id `id`, or null.
    QWidget* Control(int id) const;

  public slots:
    // Jobs and the folder monitor say they run (1) or ended (0); answers 1.
    int OnConverting(int wparam);
    // Closes the window the normal way even from a finished job's "Exit Program":
    // workers stopped and joined, pages' keys saved.
    void QuitProgram();

  protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QLabel* AddPicture(int id, int resource, const PxRect& place, bool visible);
    void ShowEditionBanner();
    void HideAllPages();
    void ShowHover(const MainWindowState::Hover& hover);
    void Warn();
    void ShutDownPages();

    MainWindowState state_;
    std::string edition_key_;
    std::function<void(const QString&)> warn_;
    std::map<int, QLabel*> pictures_;
    QWidget* placeholder_ = nullptr;
    CAboutPage* about_page_ = nullptr;
    COptionsPage* options_page_ = nullptr;
    CFileListPage* file_list_page_ = nullptr;
    CWatchPage* watch_page_ = nullptr;
    bool closing_ = false;
    bool quitting_ = false;
};

}  // namespace tess::gui
