#pragma once
// Controls the settings pages share: limited text edits, drop-down lists that
// show a stored index, edits changed only by their arrows, and colour swatches.
#include <QFrame>
#include <QString>
#include <QStringList>
#include <string>

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace tess::gui {

QString FromUtf8(const std::string& text);
std::string ToUtf8(const QString& text);

// An edit that takes no more than the settings file reads back whole.
QLineEdit* LimitedEdit();
// An edit for a whole number of at most `digits` digits.
QLineEdit* DigitsEdit(int digits);

// A drop-down list without an edit part, filled with `items`.
QComboBox* DropList(const QStringList& items);
// Selects item `index`; a stored value that is not in the list selects nothing.
void SelectIndex(QComboBox* list, int index);

// A read-only number changed by its arrows (and the arrow keys) within
// [min, max]; a value outside is shown held to the range.
QSpinBox* ArrowNumber(int min, int max, int value);

// A framed rectangle filled with a colour (0x00BBGGRR) while it is enabled;
// a click on an enabled swatch is reported.
class CColorSwatch : public QFrame {
    Q_OBJECT
  public:
    explicit CColorSwatch(int color);
    int color() const { return color_; }
    void SetColor(int color);

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    int color_;
};

}  // namespace tess::gui
