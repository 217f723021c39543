#include "gui/pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

#include "common/edition.h"
#include "gui/logic/main_state.h"

namespace tess::gui {

namespace {

const QColor kDeep{22, 40, 58};
const QColor kBand{35, 64, 92};
const QColor kBandLight{48, 86, 122};
const QColor kHover{66, 112, 156};
const QColor kTabText{222, 232, 242};
const QColor kCloseRed{196, 58, 48};

QPixmap Blank(QSize size) {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    return pm;
}

QFont Bold(int pixels) {
    QFont f("DejaVu Sans");
    f.setPixelSize(pixels);
    f.setBold(true);
    return f;
}

// A page with a folded corner: the program's mark, also the tab-1 glyph.
void DrawPageGlyph(QPainter& p, QRectF r, QColor paper, QColor ink, bool with_label) {
    qreal fold = r.width() * 0.3;
    QPainterPath page;
    page.moveTo(r.left(), r.top());
    page.lineTo(r.right() - fold, r.top());
    page.lineTo(r.right(), r.top() + fold);
    page.lineTo(r.right(), r.bottom());
    page.lineTo(r.left(), r.bottom());
    page.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(paper);
    p.drawPath(page);
    p.setBrush(paper.darker(125));
    QPolygonF corner({QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold),
                      QPointF(r.right(), r.top() + fold)});
    p.drawPolygon(corner);
    if (with_label) {
        QRectF band(r.left(), r.top() + r.height() * 0.55, r.width() * 0.82, r.height() * 0.26);
        p.setBrush(ink);
        p.drawRect(band);
        p.setPen(Qt::white);
        p.setFont(Bold(qMax(6, int(band.height() * 0.8))));
        p.drawText(band, Qt::AlignCenter, "PDF");
    } else {
        p.setPen(QPen(ink, qMax(1.0, r.width() / 12)));
        for (int i = 0; i < 3; ++i) {
            qreal y = r.top() + r.height() * (0.45 + 0.17 * i);
            p.drawLine(QPointF(r.left() + r.width() * 0.18, y),
                       QPointF(r.right() - r.width() * 0.18, y));
        }
    }
}

void DrawFolderGlyph(QPainter& p, QRectF r, QColor c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c.darker(115));
    p.drawRoundedRect(QRectF(r.left(), r.top(), r.width() * 0.45, r.height() * 0.3), 1.5, 1.5);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(r.left(), r.top() + r.height() * 0.18, r.width(), r.height() * 0.82),
                      2, 2);
}

void DrawGearGlyph(QPainter& p, QRectF r, QColor c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPointF centre = r.center();
    qreal outer = r.width() / 2, inner = outer * 0.72;
    QPainterPath gear;
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        qreal a0 = (i - 0.5) * M_PI / teeth, a1 = (i + 0.5) * M_PI / teeth;
        qreal rad = i % 2 == 0 ? outer : inner;
        QPointF p0 = centre + QPointF(std::cos(a0) * rad, std::sin(a0) * rad);
        QPointF p1 = centre + QPointF(std::cos(a1) * rad, std::sin(a1) * rad);
        if (i == 0)
            gear.moveTo(p0);
        else
            gear.lineTo(p0);
        gear.lineTo(p1);
    }
    gear.closeSubpath();
    gear.addEllipse(centre, outer * 0.3, outer * 0.3);
    gear.setFillRule(Qt::OddEvenFill);
    p.drawPath(gear);
}

void DrawInfoGlyph(QPainter& p, QRectF r, QColor c, QColor background) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(r);
    p.setPen(background);
    p.setFont(Bold(int(r.height() * 0.75)));
    p.drawText(r, Qt::AlignCenter, "?");
}

// A tab picture: its glyph and words, lit when hovered.
QPixmap TabPicture(QSize size, int tab, const QString& words, bool hover) {
    QPixmap pm = Blank(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF face = QRectF(pm.rect()).adjusted(1, 2, -1, -2);
    if (hover) {
        p.setPen(Qt::NoPen);
        p.setBrush(kHover);
        p.drawRoundedRect(face, 6, 6);
    }
    QColor ink = hover ? Qt::white : kTabText;
    qreal g = 18;
    QRectF glyph(face.left() + 9, face.center().y() - g / 2, g, g);
    switch (tab) {
        case 1:
            DrawPageGlyph(p, glyph.adjusted(2, 0, -2, 0), ink, kCloseRed, false);
            break;
        case 2:
            DrawFolderGlyph(p, glyph.adjusted(0, 2, 0, -1), QColor(240, 196, 92));
            break;
        case 3:
            DrawGearGlyph(p, glyph, ink);
            break;
        default:
            DrawInfoGlyph(p, glyph, ink, hover ? kHover : kBand);
            break;
    }
    p.setPen(ink);
    p.setFont(Bold(12));
    p.drawText(face.adjusted(g + 16, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, words);
    return pm;
}

QPixmap Gradient(QSize size, QColor top, QColor bottom, bool vertical = true) {
    QPixmap pm(size);
    QPainter p(&pm);
    QLinearGradient g(0, 0, vertical ? 0 : size.width(), vertical ? size.height() : 0);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(pm.rect(), g);
    return pm;
}

QPixmap CaptionButton(QSize size, bool close, bool hover) {
    QPixmap pm = Blank(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (hover) p.fillRect(pm.rect(), close ? kCloseRed : kHover);
    p.setPen(QPen(hover ? Qt::white : kTabText, 1.6, Qt::SolidLine, Qt::RoundCap));
    QPointF c = QRectF(pm.rect()).center();
    if (close) {
        p.drawLine(c + QPointF(-4.5, -4.5), c + QPointF(4.5, 4.5));
        p.drawLine(c + QPointF(-4.5, 4.5), c + QPointF(4.5, -4.5));
    } else {
        p.drawLine(c + QPointF(-5, 4), c + QPointF(5, 4));
    }
    return pm;
}

QPixmap Branding(QSize size) {
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, kBand);
    g.setColorAt(1, kDeep);
    p.fillRect(pm.rect(), g);
    QRectF mark(size.width() / 2.0 - 24, 42, 48, 58);
    DrawPageGlyph(p, mark, QColor(246, 248, 250), kCloseRed, true);
    p.setPen(Qt::white);
    p.setFont(Bold(17));
    p.drawText(QRectF(0, 110, size.width(), 24), Qt::AlignCenter, "Tessaline");
    p.setPen(kTitleGreen);
    QFont f("DejaVu Sans");
    f.setPixelSize(12);
    p.setFont(f);
    p.drawText(QRectF(0, 134, size.width(), 18), Qt::AlignCenter, "Converter");
    f.setPixelSize(10);
    p.setFont(f);
    p.setPen(QColor(150, 172, 194));
    p.drawText(QRectF(0, size.height() - 30, size.width(), 16), Qt::AlignCenter, "Kestrune");
    return pm;
}

QPixmap Marker(QSize size) {
    QPixmap pm = Blank(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(size.width(), 0), QPointF(size.width(), size.height()),
                             QPointF(size.width() * 0.25, size.height() / 2.0)}));
    return pm;
}

QString EditionWords(int resource) {
    for (const EditionBanner& b : kEditionBanners) {
        if (b.normal_picture == resource || b.hover_picture == resource)
            return QString::fromLatin1(b.format_words.data(), int(b.format_words.size()));
    }
    return {};
}

bool IsEditionHover(int resource) {
    for (const EditionBanner& b : kEditionBanners) {
        if (b.hover_picture == resource) return true;
    }
    return false;
}

}  // namespace

QPixmap Picture(int resource, QSize size) {
    switch (resource) {
        case kPicCaptionBand: {
            // It runs into the left bar's colour, so the first tab reads as part of
            // the bar; only the page area gets an edge under it.
            QPixmap pm = Gradient(size, kBandLight, kBand);
            QPainter p(&pm);
            int bar = MainLayout::kUpperLeftBar.right();
            p.fillRect(QRect(bar, size.height() - 2, size.width() - bar, 2), kDeep);
            p.setRenderHint(QPainter::Antialiasing);
            DrawPageGlyph(p, QRectF(9, 6, 14, 17), QColor(246, 248, 250), kCloseRed, false);
            return pm;
        }
        case kPicUpperLeftBar:
            return Gradient(size, kBand, kBand.darker(108));
        case kPicBranding:
            return Branding(size);
        case kPicRightEdge:
            return Gradient(size, kBand, kDeep, false);
        case kPicBottomEdge:
            return Gradient(size, kBand, kDeep);
        case kPicMinimise:
            return CaptionButton(size, false, false);
        case kPicMinimiseHover:
            return CaptionButton(size, false, true);
        case kPicClose:
            return CaptionButton(size, true, false);
        case kPicCloseHover:
            return CaptionButton(size, true, true);
        case kPicMarker:
            return Marker(size);
        case kPicTab2:
            return TabPicture(size, 2, "Hot Folder", false);
        case kPicTab2Hover:
            return TabPicture(size, 2, "Hot Folder", true);
        case kPicTab3:
            return TabPicture(size, 3, "Preferences", false);
        case kPicTab3Hover:
            return TabPicture(size, 3, "Preferences", true);
        case kPicTab4:
            return TabPicture(size, 4, "Help&About", false);
        case kPicTab4Hover:
            return TabPicture(size, 4, "Help&About", true);
        default:
            break;
    }
    QString words = EditionWords(resource);
    if (!words.isEmpty()) return TabPicture(size, 1, words, IsEditionHover(resource));
    return {};
}

QPixmap ButtonIcon(int resource) {
    bool large = resource == kIconConvert || resource == kIconStop;
    QSize size = large ? QSize(32, 32) : QSize(16, 16);
    QPixmap pm = Blank(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF r = QRectF(pm.rect()).adjusted(1, 1, -1, -1);
    QPointF c = r.center();
    qreal s = r.width() / 2;
    p.setPen(Qt::NoPen);
    switch (resource) {
        case kIconConvert:
            p.setBrush(QColor(46, 139, 87));
            p.drawEllipse(r);
            p.setBrush(Qt::white);
            p.drawPolygon(QPolygonF({c + QPointF(-s * 0.3, -s * 0.45),
                                     c + QPointF(-s * 0.3, s * 0.45), c + QPointF(s * 0.5, 0)}));
            break;
        case kIconStop:
            p.setBrush(kCloseRed);
            p.drawEllipse(r);
            p.setBrush(Qt::white);
            p.drawRect(QRectF(c - QPointF(s * 0.38, s * 0.38), QSizeF(s * 0.76, s * 0.76)));
            break;
        case kIconAdd:
            p.setBrush(QColor(46, 139, 87));
            p.drawRect(QRectF(c.x() - 1.5, r.top() + 1, 3, r.height() - 2));
            p.drawRect(QRectF(r.left() + 1, c.y() - 1.5, r.width() - 2, 3));
            break;
        case kIconRemove:
            p.setBrush(kCloseRed);
            p.drawRect(QRectF(r.left() + 1, c.y() - 1.5, r.width() - 2, 3));
            break;
        case kIconUp:
        case kIconDown: {
            p.setBrush(kBandLight);
            qreal dir = resource == kIconUp ? -1 : 1;
            p.drawPolygon(
                QPolygonF({c + QPointF(0, dir * s * 0.8), c + QPointF(-s * 0.8, -dir * s * 0.1),
                           c + QPointF(s * 0.8, -dir * s * 0.1)}));
            p.drawRect(QRectF(c.x() - s * 0.25, dir < 0 ? c.y() - s * 0.1 : c.y() - s * 0.8,
                              s * 0.5, s * 0.9));
            break;
        }
        default:
            return {};
    }
    return pm;
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int side : {16, 32, 48, 64}) {
        QPixmap pm = Blank(QSize(side, side));
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kBand);
        p.drawRoundedRect(QRectF(pm.rect()), side / 6.0, side / 6.0);
        DrawPageGlyph(p, QRectF(side * 0.2, side * 0.12, side * 0.6, side * 0.76), Qt::white,
                      kCloseRed, side >= 32);
        icon.addPixmap(pm);
    }
    return icon;
}

QFont DialogFont() {
    QFont f("DejaVu Sans");
    f.setPixelSize(11);
    return f;
}

QFont TitleFont() {
    return Bold(14);
}

}  // namespace tess::gui
