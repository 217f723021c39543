#include "gui/sheet_controls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QSpinBox>

#include "gui/logic/sheet_values.h"

namespace tess::gui {

namespace {

// Counts bytes, not characters: the file keeps 255 bytes of UTF-8.
class ByteLimitValidator : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        return input.toUtf8().size() <= qsizetype(kSheetTextLimit) ? Acceptable : Invalid;
    }
};

}  // namespace

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::string ToUtf8(const QString& text) {
    return text.toUtf8().toStdString();
}

QLineEdit* LimitedEdit() {
    auto* edit = new QLineEdit;
    edit->setMaxLength(int(kSheetTextLimit));
    edit->setValidator(new ByteLimitValidator(edit));
    return edit;
}

QLineEdit* DigitsEdit(int digits) {
    auto* edit = new QLineEdit;
    edit->setMaxLength(digits);
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digits)), edit));
    return edit;
}

QComboBox* DropList(const QStringList& items) {
    auto* list = new QComboBox;
    list->addItems(items);
    list->setCurrentIndex(-1);
    return list;
}

void SelectIndex(QComboBox* list, int index) {
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

QSpinBox* ArrowNumber(int min, int max, int value) {
    auto* spin = new QSpinBox;
    spin->setRange(min, max);
    spin->setValue(value);
    spin->setGroupSeparatorShown(false);
    spin->setAlignment(Qt::AlignRight);
    // The text cannot be typed into; the arrows still step the value.
    if (auto* edit = spin->findChild<QLineEdit*>()) edit->setReadOnly(true);
    return spin;
}

CColorSwatch::CColorSwatch(int color) : color_(color) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
}

void CColorSwatch::SetColor(int color) {
    color_ = color;
    update();
}

void CColorSwatch::paintEvent(QPaintEvent* event) {
    if (isEnabled()) {
        QPainter p(this);
        p.fillRect(rect().adjusted(1, 1, -1, -1),
                   QColor(ColorRefRed(color_), ColorRefGreen(color_), ColorRefBlue(color_)));
    }
    QFrame::paintEvent(event);
}

void CColorSwatch::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && isEnabled()) {
        event->accept();
        emit clicked();
        return;
    }
    QFrame::mousePressEvent(event);
}

}  // namespace tess::gui
