#include "gui/page.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QRadioButton>

#include "gui/logic/dialog_units.h"
#include "gui/pictures.h"

namespace tess::gui {

bool IsDialogEndKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

void PaintWhite(QWidget* widget) {
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, Qt::white);
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

CPage::CPage(QWidget* parent) : QWidget(parent) {
    PaintWhite(this);
    setFont(DialogFont());
    hide();
}

void CPage::ShowPage() {
    show();
    OnShown();
}

void CPage::HidePage() {
    if (isHidden()) return;  // only the page that was shown saves
    OnHidden();
    hide();
}

QWidget* CPage::Control(int id) const {
    return findChild<QWidget*>(QStringLiteral("id%1").arg(id));
}

void PlaceControl(QWidget* parent, QWidget* widget, int id, int x, int y, int w, int h) {
    widget->setParent(parent);
    if (id != 0) widget->setObjectName(QStringLiteral("id%1").arg(id));
    PxRect r = DluRect(x, y, w, h);
    widget->setGeometry(r.x, r.y, r.w, r.h);
}

QLabel* CPage::PlaceText(const QString& text, int id, int x, int y, int w, int h) {
    auto* label = Place(new QLabel(text), id, x, y, w, h);
    if (w == 0) label->resize(label->sizeHint().width(), label->height());
    return label;
}

QButtonGroup* CPage::PlaceModeRadios(const std::array<const char*, 3>& texts,
                                     const std::array<int, 3>& ids, int x, int y) {
    auto* modes = new QButtonGroup(this);
    for (int m = 0; m < 3; ++m) {
        const size_t i = static_cast<size_t>(m);
        auto* radio = Place(new QRadioButton(texts[i]), ids[i], x, y + 10 * m, 0, 10);
        radio->resize(radio->sizeHint().width(), radio->height());
        modes->addButton(radio, m);
    }
    return modes;
}

void CPage::keyPressEvent(QKeyEvent* event) {
    if (IsDialogEndKey(event->key())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ShowPath(QLineEdit* box, const QString& path) {
    box->setText(path);
    box->setCursorPosition(0);
}

}  // namespace tess::gui
