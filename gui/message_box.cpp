#include "gui/message_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>

namespace tess::gui {

int TitleBarWidth(const QString& title) {
    // Title bars set their title in bold, often larger than the widgets' text; the
    // window's icon and up to three buttons (minimise, maximise, close) stand beside
    // it, each some 30 to 40 pixels wide on common desktops.
    QFont font = QApplication::font();
    font.setBold(true);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.25);
    else
        font.setPixelSize(font.pixelSize() * 5 / 4);
    constexpr int kIconAndButtons = 4 * 40;
    return QFontMetrics(font).horizontalAdvance(title) + kIconAndButtons;
}

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, QMessageBox::Icon icon,
                                            const QString& text,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton default_button) {
    auto box = std::make_unique<QMessageBox>(icon, kMessageBoxTitle, text, buttons, parent);
    if (default_button != QMessageBox::NoButton) box->setDefaultButton(default_button);
    // A message box sizes itself from its layout, whatever minimum width it is given:
    // a spacer across the layout's width holds it wide enough.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        grid->addItem(new QSpacerItem(TitleBarWidth(kMessageBoxTitle), 0, QSizePolicy::Minimum,
                                      QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    return box;
}

QMessageBox::StandardButton ShowMessageBox(QWidget* parent, QMessageBox::Icon icon,
                                           const QString& text,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton default_button) {
    std::unique_ptr<QMessageBox> box = MakeMessageBox(parent, icon, text, buttons, default_button);
    return static_cast<QMessageBox::StandardButton>(box->exec());
}

}  // namespace tess::gui
