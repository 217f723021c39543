#include "gui/url_label.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>

#include "gui/link_opener.h"

namespace tess::gui {

QColor ColorFromBgr(unsigned bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

CUrlLabel::CUrlLabel(LinkOpener& opener, QWidget* parent) : QLabel(parent), opener_(opener) {
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::PlainText);
    hover_timer_.setInterval(100);
    connect(&hover_timer_, &QTimer::timeout, this, &CUrlLabel::CheckPointer);
    ApplyLook();
}

void CUrlLabel::AssignLink(const QString& link) {
    link_ = link;
    setToolTip(link_);
    if (text().isEmpty()) setText(link_);
    Refit();
}

void CUrlLabel::SetCaption(const QString& text) {
    setText(text.isEmpty() ? link_ : text);
    Refit();
}

void CUrlLabel::MarkVisited(bool visited) {
    visited_ = visited;
    ApplyLook();
}

void CUrlLabel::SetUnderlineMode(int mode) {
    if (mode == underline_mode_) return;
    underline_mode_ = mode;
    ApplyLook();
}

QColor CUrlLabel::CurrentColor() const {
    return ColorFromBgr(hovering_ ? kHoverColor : visited_ ? kVisitedColor : kLinkColor);
}

void CUrlLabel::ApplyLook() {
    QFont f = font();
    f.setUnderline(underline_mode_ == 1 || (underline_mode_ == -1 && hovering_));
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, CurrentColor());
    setPalette(pal);
}

// The label keeps its left edge and takes the size of its text in the underlined
// face, so the hover underline never clips.
void CUrlLabel::Refit() {
    QFont f = font();
    f.setUnderline(true);
    QFontMetrics m(f);
    QMargins margins = contentsMargins();
    resize(m.horizontalAdvance(text()) + margins.left() + margins.right() + 2,
           qMax(height(), m.height() + margins.top() + margins.bottom()));
}

void CUrlLabel::mouseMoveEvent(QMouseEvent* event) {
    if (!hovering_) {
        hovering_ = true;
        ApplyLook();
        hover_timer_.start();
    }
    QLabel::mouseMoveEvent(event);
}

void CUrlLabel::leaveEvent(QEvent* event) {
    EndHover();
    QLabel::leaveEvent(event);
}

void CUrlLabel::CheckPointer() {
    if (!rect().contains(mapFromGlobal(QCursor::pos()))) EndHover();
}

void CUrlLabel::EndHover() {
    hover_timer_.stop();
    if (!hovering_) return;
    hovering_ = false;
    ApplyLook();
}

void CUrlLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    EndHover();
    // An empty target has nothing to open and counts as done.
    bool opened = link_.isEmpty() || opener_.Open(link_);
    MarkVisited(opened);
    if (!opened) QApplication::beep();
    event->accept();
}

}  // namespace tess::gui
