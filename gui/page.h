#pragma once
// What every page of the main window shares: a white borderless child laid out
// in dialog units, controls named by their template ids ("id1049", unique within
// a page), Enter and Esc swallowed, and the moments it loads and saves its keys.
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <array>

class QButtonGroup;

namespace tess::gui {

class CPage : public QWidget {
    Q_OBJECT
  public:
    explicit CPage(QWidget* parent);

    // Shows the page and lets it read its keys.
    void ShowPage();
    // Lets a visible page save its keys, then hides it.
    void HidePage();
    // The page is going away with the window: it saves its keys.
    virtual void SaveForClose() { OnHidden(); }
    // Stops and joins every worker the page runs (before the window closes).
    virtual void StopWorkers() {}

    // The control with template id `id`, or null.
    QWidget* Control(int id) const;

    // Template placement: the control is named for its id (0: no id) and put at
    // the rectangle given in dialog units.
    template <class W>
    W* Place(W* widget, int id, int x, int y, int w, int h) {
        PlaceControl(this, widget, id, x, y, w, h);
        return widget;
    }
    // A static text at (x, y), as wide as its text.
    QLabel* PlaceText(const QString& text, int id, int x, int y, int w = 0, int h = 8);
    // The three output-mode radio buttons (one PDF, one per image, one per folder),
    // each as wide as its text, one under the other from (x, y); the group's ids
    // are the modes 0 to 2.
    QButtonGroup* PlaceModeRadios(const std::array<const char*, 3>& texts,
                                  const std::array<int, 3>& ids, int x, int y);

  protected:
    virtual void OnShown() {}
    virtual void OnHidden() {}
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void PlaceWidget(QWidget* widget, int id, int x, int y, int w, int h);
};

// Puts `widget` into `parent` at a template rectangle given in dialog units and
// names it for its control id ("id1049"; 0: no id).
void PlaceControl(QWidget* parent, QWidget* widget, int id, int x, int y, int w, int h);

// True for the keys that would end a dialog: Enter, Return and Esc.
bool IsDialogEndKey(int key);

// Makes a widget paint the white page background.
void PaintWhite(QWidget* widget);

// Shows a path in a one-line box from its beginning: a box too narrow for the path
// would otherwise scroll to its end and hide the leading '/' and the first folders.
void ShowPath(QLineEdit* box, const QString& path);

}  // namespace tess::gui
