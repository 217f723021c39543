#include "gui/skin_button.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include "gui/pictures.h"

namespace tess::gui {

namespace {

PxRect ToPx(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}
QRect ToQ(const PxRect& r) {
    return QRect(r.x, r.y, r.w, r.h);
}

}  // namespace

bool CThemeLoader::IsAppThemed() const {
    return available_ && QApplication::style() != nullptr;
}

bool CThemeLoader::DrawThemeBackground(QPainter& painter, const QWidget* widget, int state,
                                       const QRect& rect) const {
    if (!IsAppThemed()) return false;
    QStyleOptionButton option;
    option.initFrom(widget);
    option.rect = rect;
    option.state &= ~(QStyle::State_Sunken | QStyle::State_MouseOver | QStyle::State_Enabled);
    if (state != 4) option.state |= QStyle::State_Enabled;
    if (state == 3) option.state |= QStyle::State_Sunken;
    if (state == 2) option.state |= QStyle::State_MouseOver;
    if (state == 5) option.features |= QStyleOptionButton::DefaultButton;
    option.state |= state == 3 ? QStyle::State_None : QStyle::State_Raised;
    QApplication::style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, widget);
    return true;
}

CSkinButton::CSkinButton(const QString& caption, QWidget* parent) : QAbstractButton(parent) {
    setText(caption);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    ResetColors(false);
}

QSize CSkinButton::sizeHint() const {
    QSize caption = fontMetrics().size(Qt::TextShowMnemonic, text());
    int w = caption.width() + 12 + (icon1_.isNull() ? 0 : icon1_.width() + placement_.margin_x);
    return QSize(w, qMax(caption.height(), icon1_.height()) + 8);
}

int CSkinButton::SetIconId(int id, int second_id) {
    AssignIcons(id != 0 ? ButtonIcon(id) : QPixmap(),
                second_id != 0 ? ButtonIcon(second_id) : QPixmap());
    return 0;
}

int CSkinButton::AssignIcons(const QPixmap& icon, const QPixmap& second) {
    icon1_ = icon;
    icon2_ = second;
    update();
    if (icon.isNull()) {
        icon2_ = QPixmap();
        return 1;
    }
    return 0;
}

int CSkinButton::SetImageAlignment(int alignment, bool repaint) {
    if (alignment < 0 || alignment > 3) return 4;
    alignment_ = static_cast<ImageAlign>(alignment);
    if (repaint) update();
    return 0;
}

int CSkinButton::SetPressOffset(int style, bool repaint) {
    if (style == 0) {
        placement_.press_x = 1, placement_.press_y = 1;
    } else if (style == 1) {
        placement_.press_x = 0, placement_.press_y = 2;
    } else {
        return 6;
    }
    if (repaint) update();
    return 0;
}

void CSkinButton::ResetColors(bool repaint) {
    QPalette pal = QApplication::palette();
    face_active_ = face_inactive_ = face_focused_ = pal.color(QPalette::Button);
    text_active_ = text_inactive_ = text_focused_ = pal.color(QPalette::ButtonText);
    if (repaint) update();
}

void CSkinButton::enterEvent(QEnterEvent* event) {
    // A flat face lights up under the pointer, unless a drag with the button
    // held started elsewhere.
    if (flat_ && !(QApplication::mouseButtons() & Qt::LeftButton) && !hovered_) {
        hovered_ = true;
        update();
    }
    QAbstractButton::enterEvent(event);
}

void CSkinButton::leaveEvent(QEvent* event) {
    EndHover();
    QAbstractButton::leaveEvent(event);
}

void CSkinButton::focusOutEvent(QFocusEvent* event) {
    EndHover();
    QAbstractButton::focusOutEvent(event);
}

// A quick second click is a click of its own, not a double-click.
void CSkinButton::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void CSkinButton::EndHover() {
    if (flat_ && hovered_) {
        hovered_ = false;
        update();
    }
}

void CSkinButton::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        // The focus goes on to the next control that can take it, else to the page.
        QWidget* parent = parentWidget();
        QWidget* next = nextInFocusChain();
        while (next != nullptr && next != this &&
               !(next->isEnabled() && next->isVisibleTo(window()) &&
                 (next->focusPolicy() & Qt::TabFocus) && parent != nullptr &&
                 parent->isAncestorOf(next)))
            next = next->nextInFocusChain();
        if (next != nullptr && next != this) {
            next->setFocus(Qt::TabFocusReason);
        } else if (parent != nullptr) {
            parent->setFocus(Qt::OtherFocusReason);
        }
        EndHover();
    } else if (event->type() == QEvent::PaletteChange) {
        ResetColors();
    }
}

void CSkinButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    QRect item = rect();
    QRect face = item;
    DrawBackground(p, face);
    DrawBorder(p, item);
    QRect caption = item;
    bool has_caption = !text().isEmpty();
    if (!icon1_.isNull()) DrawIcon(p, has_caption, item, caption);
    if (has_caption) DrawText(p, caption);
    if (hasFocus() && (!flat_ || focus_on_flat_)) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = item.adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
    }
}

void CSkinButton::DrawBackground(QPainter& p, QRect& rect) {
    bool focused = hasFocus();
    if (!flat_ && (focused || is_default_)) {
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect.adjusted(0, 0, -1, -1));
        rect.adjust(1, 1, -1, -1);
    }
    QColor face = (hovered_ || pressed_now()) ? face_active_
                  : focused                   ? face_focused_
                                              : face_inactive_;
    p.fillRect(rect, face);
}

void CSkinButton::DrawBorder(QPainter& p, const QRect& r) {
    const QPalette& pal = palette();
    int L = r.left(), T = r.top(), R = r.right() + 1, B = r.bottom() + 1;
    auto edge = [&](QColor top_left, QColor bottom_right) {
        p.setPen(top_left);
        p.drawLine(L, B - 1, L, T);
        p.drawLine(L, T, R - 1, T);
        p.setPen(bottom_right);
        p.drawLine(L, B - 1, R - 1, B - 1);
        p.drawLine(R - 1, B - 1, R - 1, T);
    };
    if (pressed_now()) {
        if (!flat_) {
            p.setPen(pal.color(QPalette::Dark));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(0, 0, -1, -1));
        } else if (draw_border_) {
            edge(pal.color(QPalette::Dark), pal.color(QPalette::Light));
        }
        return;
    }
    if (!flat_) {
        p.setPen(pal.color(QPalette::Light));
        p.drawLine(L, B - 1, L, T);
        p.drawLine(L, T, R, T);
        p.setPen(pal.color(QPalette::Midlight));
        p.drawLine(L + 1, B - 1, L + 1, T + 1);
        p.drawLine(L + 1, T + 1, R, T + 1);
        p.setPen(pal.color(QPalette::Shadow));
        p.drawLine(L, B - 1, R - 1, B - 1);
        p.drawLine(R - 1, B - 1, R - 1, T - 1);
        p.setPen(pal.color(QPalette::Dark));
        p.drawLine(L + 1, B - 2, R - 2, B - 2);
        p.drawLine(R - 2, B - 2, R - 2, T);
    } else if (hovered_ && draw_border_) {
        edge(pal.color(QPalette::Light), pal.color(QPalette::Dark));
    }
}

void CSkinButton::DrawIcon(QPainter& p, bool has_caption, const QRect& item, QRect& caption) {
    bool inactive_look = isCheckable() ? !pressed_now() : !(isDown() || hovered_);
    const QPixmap& icon = (!icon2_.isNull() && inactive_look) ? icon2_ : icon1_;
    PxRect cap = ToPx(caption);
    PxRect image = PlaceImage(alignment_, has_caption, ToPx(item), cap, isDown(), isCheckable(),
                              placement_, icon.width(), icon.height(), width());
    caption = ToQ(cap);
    last_icon_rect_ = ToQ(image);
    if (isEnabled()) {
        p.drawPixmap(image.x, image.y, icon);
    } else {
        QStyleOption option;
        option.initFrom(this);
        p.drawPixmap(image.x, image.y,
                     style()->generatedIconPixmap(QIcon::Disabled, icon, &option));
    }
}

void CSkinButton::DrawText(QPainter& p, QRect caption) {
    if (isDown() && !isCheckable()) caption.translate(placement_.press_x, placement_.press_y);
    const int flags = Qt::TextWordWrap | Qt::AlignHCenter;
    QRect measured = p.fontMetrics().boundingRect(caption, flags, text());
    measured.moveTo(caption.x() + (caption.width() - measured.width()) / 2,
                    caption.y() + (caption.height() - measured.height()) / 2);
    last_caption_rect_ = measured;
    const QPalette& pal = palette();
    if (!isEnabled()) {
        p.setPen(pal.color(QPalette::Light));
        p.drawText(measured.translated(1, 1), flags, text());
        p.setPen(pal.color(QPalette::Dark));
        p.drawText(measured, flags, text());
        return;
    }
    p.setPen((hovered_ || pressed_now()) ? text_active_
             : hasFocus()                ? text_focused_
                                         : text_inactive_);
    p.drawText(measured, flags, text());
}

CThemedSkinButton::CThemedSkinButton(const QString& caption, QWidget* parent)
    : CSkinButton(caption, parent) {
    draw_border_ = false;
}

void CThemedSkinButton::SetThemeLoader(const CThemeLoader* loader) {
    loader_ = loader;
    if (!Themed()) draw_border_ = true;
    update();
}

void CThemedSkinButton::DrawBackground(QPainter& p, QRect& rect) {
    last_theme_state_ = 0;
    if (Themed()) {
        int state = ThemedButtonState(!isEnabled(), pressed_now(), hovered_, is_default_,
                                      toolbar_look_, draw_border_);
        // The page's own white shows around the rounded face.
        p.fillRect(rect,
                   parentWidget() ? parentWidget()->palette().color(QPalette::Window) : Qt::white);
        if (loader_->DrawThemeBackground(p, this, state, rect)) {
            last_theme_state_ = state;
            return;
        }
    }
    CSkinButton::DrawBackground(p, rect);
}

void CThemedSkinButton::DrawBorder(QPainter& p, const QRect& rect) {
    if (Themed()) return;
    CSkinButton::DrawBorder(p, rect);
}

}  // namespace tess::gui
