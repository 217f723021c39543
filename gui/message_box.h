#pragma once
// The dialog program's message boxes, titled "Tessaline Converter". A window
// manager's title bar holds the title beside the window's icon and buttons, and a
// box sized for a short message alone leaves it too little room, so the title is
// cut ("Tessalin... onverter"): every box is made wide enough for its title bar.
#include <QMessageBox>
#include <QString>
#include <memory>

namespace tess::gui {

inline constexpr char kMessageBoxTitle[] = "Tessaline Converter";

// Heads the message of an output that could not be created or written.
inline constexpr char kOutputFailedMessage[] = "The PDF file could not be written:\n";

// The width a window needs for `title` in its title bar, icon and buttons beside it.
int TitleBarWidth(const QString& title);

// A box ready to run (a test may look at it first).
std::unique_ptr<QMessageBox> MakeMessageBox(
    QWidget* parent, QMessageBox::Icon icon, const QString& text,
    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
    QMessageBox::StandardButton default_button = QMessageBox::NoButton);

// Runs such a box; the button pressed.
QMessageBox::StandardButton ShowMessageBox(
    QWidget* parent, QMessageBox::Icon icon, const QString& text,
    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
    QMessageBox::StandardButton default_button = QMessageBox::NoButton);

}  // namespace tess::gui
