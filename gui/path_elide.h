#pragma once
// Lines that name a file, shortened to the room they have so that what a person
// looks for stays in sight: a path's leading folders give way first, then the
// end of what follows it (a cause, whose whole text a tooltip or message
// keeps), and the file's name last, from its start, so that its end stays.
#include <QString>
#include <QStyledItemDelegate>

class QFontMetrics;

namespace tess::gui {

// `line` shortened to `width` pixels in `metrics`, where `path` stands inside it
// ("Current: /scans/2024/a.tif: page 4: ..." -> "Current: .../a.tif: page 4: ...").
// What comes before the path stays. A line without `path` (or an empty one) is
// cut at its end.
QString ElideAroundPath(const QFontMetrics& metrics, int width, const QString& line,
                        const QString& path);

// Draws list cells that hold a path shortened as above.
class CPathItemDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

}  // namespace tess::gui
