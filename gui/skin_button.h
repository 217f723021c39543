#pragma once
// Owner-drawn image buttons: an icon beside or above the caption, a flat face
// that lights up while the pointer is over it, and, where the desktop's style
// is available, the style's own button face.
#include <QAbstractButton>
#include <QColor>
#include <QPixmap>

#include "gui/logic/button_geometry.h"

namespace tess::gui {

// The desktop's button style. Without it (`available` false, as where no style
// can be loaded) every call gives its harmless fallback.
class CThemeLoader {
  public:
    explicit CThemeLoader(bool available = true) : available_(available) {}
    bool IsAppThemed() const;
    // Paints a push-button face in `state` (1 normal, 2 hot, 3 pressed,
    // 4 disabled, 5 defaulted); false when there is no style to paint with.
    bool DrawThemeBackground(QPainter& painter, const QWidget* widget, int state,
                             const QRect& rect) const;

  private:
    bool available_;
};

class CSkinButton : public QAbstractButton {
    Q_OBJECT
  public:
    explicit CSkinButton(const QString& caption = {}, QWidget* parent = nullptr);

    // Loads icon `id` (0 = none) of the program's pictures. Returns 0.
    int SetIconId(int id, int second_id = 0);
    // Takes the icons; a null first icon leaves the button without images (1).
    int AssignIcons(const QPixmap& icon, const QPixmap& second = {});
    // 0 left of the caption, 1 above it, 2 right of it, 3 the top-left corner;
    // other values are refused with 4.
    int SetImageAlignment(int alignment, bool repaint = true);
    // 0: pressed contents move (1, 1); 1: they move (0, 2); others refused with 6.
    int SetPressOffset(int style, bool repaint = true);
    void ResetColors(bool repaint = true);
    void SetFlat(bool flat) {
        flat_ = flat;
        update();
    }
    void SetDefault(bool is_default) {
        is_default_ = is_default;
        update();
    }
    void SetCheckBoxMode(bool on) { setCheckable(on); }

    bool hovered() const { return hovered_; }
    int alignment() const { return static_cast<int>(alignment_); }
    // Where the icon was drawn last (for tests and screenshots).
    QRect last_icon_rect() const { return last_icon_rect_; }
    QRect last_caption_rect() const { return last_caption_rect_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    virtual void DrawBackground(QPainter& p, QRect& rect);
    virtual void DrawBorder(QPainter& p, const QRect& rect);
    void DrawIcon(QPainter& p, bool has_caption, const QRect& item, QRect& caption);
    void DrawText(QPainter& p, QRect caption);

    bool flat_ = true;
    bool draw_border_ = true;
    bool focus_on_flat_ = false;
    bool is_default_ = false;
    bool hovered_ = false;

    bool pressed_now() const { return isDown() || (isCheckable() && isChecked()); }

  private:
    void EndHover();

    ImageAlign alignment_ = ImageAlign::kLeft;
    ImagePlacement placement_;
    QColor face_active_, face_inactive_, face_focused_;
    QColor text_active_, text_inactive_, text_focused_;
    QPixmap icon1_, icon2_;
    QRect last_icon_rect_, last_caption_rect_;
};

// An image button that paints its face through the desktop's style when one is
// active, and the flat face with its hover edge otherwise.
class CThemedSkinButton : public CSkinButton {
    Q_OBJECT
  public:
    explicit CThemedSkinButton(const QString& caption = {}, QWidget* parent = nullptr);
    void SetThemeLoader(const CThemeLoader* loader);
    // The state the themed face was painted in last (0 when not themed).
    int last_theme_state() const { return last_theme_state_; }

  protected:
    void DrawBackground(QPainter& p, QRect& rect) override;
    void DrawBorder(QPainter& p, const QRect& rect) override;

  private:
    bool Themed() const { return loader_ != nullptr && loader_->IsAppThemed(); }
    const CThemeLoader* loader_ = nullptr;
    bool toolbar_look_ = false;
    int last_theme_state_ = 0;
};

}  // namespace tess::gui
