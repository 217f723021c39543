#pragma once
// A static text that behaves like a web link: link colours, red and underlined
// while the pointer is over it, a hand cursor and a tooltip with its target; a
// click opens the target and marks the link visited.
#include <QColor>
#include <QLabel>
#include <QTimer>

namespace tess::gui {

class LinkOpener;

class CUrlLabel : public QLabel {
    Q_OBJECT
  public:
    CUrlLabel(LinkOpener& opener, QWidget* parent = nullptr);

    // The target; the label refits itself to its text and updates its tooltip.
    void AssignLink(const QString& link);
    const QString& link() const { return link_; }
    // Sets the text shown; an empty label shows its target.
    void SetCaption(const QString& text);
    void MarkVisited(bool visited);
    // 1 always underlined, -1 underlined while hovered, anything else never.
    void SetUnderlineMode(int mode);

    bool hovering() const { return hovering_; }
    bool visited() const { return visited_; }
    // The colour the text is drawn in now.
    QColor CurrentColor() const;

    // Colours in the settings' 0x00BBGGRR order.
    static constexpr unsigned kLinkColor = 0xEE0000;
    static constexpr unsigned kVisitedColor = 0x8B1A55;
    static constexpr unsigned kHoverColor = 0x0000FF;

  protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void Refit();
    void EndHover();
    void CheckPointer();
    void ApplyLook();

    LinkOpener& opener_;
    QString link_;
    bool hovering_ = false;
    bool visited_ = false;
    int underline_mode_ = -1;
    QTimer hover_timer_;
};

// A 0x00BBGGRR value as a colour.
QColor ColorFromBgr(unsigned bgr);

}  // namespace tess::gui
