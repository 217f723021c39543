#pragma once
// The settings sheet: a modal dialog titled "Settings" whose tabs edit the
// conversion keys of the settings file. Each page shows a private copy of its
// owner's record; on OK every page the user has looked at writes its own keys
// to the file (a page never shown writes nothing), and the owner reloads its
// record from the file. Cancel writes nothing.
#include <QDialog>
#include <functional>
#include <vector>

#include "gui/logic/convert_settings.h"
#include "gui/page.h"

class QPushButton;
class QTabWidget;

namespace tess::gui {

// The sheet's pages by number, as callers list them.
enum SheetPageNumber {
    kSheetCompress = 1,
    kSheetPage = 2,
    kSheetBookmark = 3,
    kSheetWatermark = 4,
    kSheetViewer = 5,
    kSheetInfo = 6,
    kSheetSecurity = 7,
};

// The file-list page's sheet opens on "Page" and ends with "Compress"; the
// watched-folder page's sheet keeps the pages in their own order.
inline const std::vector<int> kFileListSheetPages = {2, 3, 4, 5, 6, 7, 1};
inline const std::vector<int> kWatchSheetPages = {1, 2, 3, 4, 5, 6, 7};

// What every page of the sheet shares: a copy of the owner's record, the
// controls laid out in dialog units and named by id, and whether the user has
// seen it. Enter and Esc reach the sheet (OK and Cancel).
class CSettingsPage : public CPage {
    Q_OBJECT
  public:
    CSettingsPage(const ConvertSettings& settings, QWidget* parent);

    bool visited() const { return visited_; }
    // On OK, before anything is written: an empty text when the page's values
    // can be stored, else what the user must put right.
    virtual QString Problem() const { return {}; }
    // Writes the page's keys to the settings file, in the page's order.
    virtual void SaveSettings() = 0;

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // A group box whose title is the check box `box`, laid over its top edge.
    void PlaceTitleCheckBox(QWidget* box, int id, int x, int y);

    ConvertSettings s_;

  private:
    bool visited_ = false;
};

class CMyPropSheet : public QDialog {
    Q_OBJECT
  public:
    CMyPropSheet(const ConvertSettings& settings, const std::vector<int>& pages,
                 QWidget* parent = nullptr);

    // How problems found on OK are shown; the default is a message box titled
    // "Tessaline Converter".
    void SetWarning(std::function<void(const QString&)> warn) { warn_ = std::move(warn); }

    // The page with number `number` (1 to 7), or null when the sheet lacks it.
    CSettingsPage* page(int number) const;
    QTabWidget* tabs() const { return tabs_; }
    QPushButton* ok_button() const { return ok_; }
    QPushButton* cancel_button() const { return cancel_; }

  public slots:
    void accept() override;

  private:
    QTabWidget* tabs_;
    QPushButton* ok_;
    QPushButton* cancel_;
    std::vector<std::pair<int, CSettingsPage*>> pages_;
    std::function<void(const QString&)> warn_;
};

// Opens the sheet over `parent` with `pages` in that order; 1 when it was closed
// with OK (the file then holds the new values), else 0.
int RunSettingsSheet(const ConvertSettings& settings, const std::vector<int>& pages,
                     QWidget* parent);

}  // namespace tess::gui
