#include "gui/path_elide.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace tess::gui {

namespace {

const QChar kEllipsis(0x2026);

}  // namespace

QString ElideAroundPath(const QFontMetrics& metrics, int width, const QString& line,
                        const QString& path) {
    auto fits = [&](const QString& text) { return metrics.horizontalAdvance(text) <= width; };
    if (fits(line)) return line;
    const qsizetype at = path.isEmpty() ? -1 : line.indexOf(path);
    if (at < 0) return metrics.elidedText(line, Qt::ElideRight, width);
    const QString before = line.left(at);
    const QString after = line.mid(at + path.size());
    const qsizetype slash = path.lastIndexOf('/');
    const QString name = path.mid(slash + 1);
    const QString folder = path.left(slash + 1);

    // The leading folders give way, one by one, down to ".../" before the name.
    QString shown = folder;
    for (qsizetype p = folder.indexOf('/', 1); p >= 0; p = folder.indexOf('/', p + 1)) {
        shown = kEllipsis + folder.mid(p);
        const QString candidate = before + shown + name + after;
        if (fits(candidate)) return candidate;
    }
    // Then the end of what follows the name.
    const QString head = before + shown + name;
    const int room = width - metrics.horizontalAdvance(head);
    if (room >= 0 && (after.isEmpty() || room >= metrics.horizontalAdvance(kEllipsis)))
        return head + metrics.elidedText(after, Qt::ElideRight, room);
    // Last the name's start: its end (a number, a date, the extension) stays.
    const int name_room = width - metrics.horizontalAdvance(before);
    if (name_room > metrics.horizontalAdvance(QString(kEllipsis) + kEllipsis))
        return before + metrics.elidedText(name, Qt::ElideLeft, name_room);
    return metrics.elidedText(name, Qt::ElideLeft, width);
}

void CPathItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The room the style gives the text: its rectangle less a margin each side.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const int width =
        style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget).width() - 2 * margin;
    opt.text = ElideAroundPath(opt.fontMetrics, width, opt.text, opt.text);
    opt.textElideMode = Qt::ElideNone;
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}

}  // namespace tess::gui
