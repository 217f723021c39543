#include "gui/sheet_pictures.h"

#include <QPainter>
#include <QPainterPath>

#include "gui/pictures.h"

namespace tess::gui {

namespace {

const QColor kPaper{250, 250, 246};
const QColor kEdge{96, 110, 124};
const QColor kInk{35, 64, 92};
const QColor kSky{150, 196, 232};
const QColor kHill{96, 160, 88};

// A small landscape photograph filling `r`.
void DrawPhoto(QPainter& p, const QRectF& r) {
    p.fillRect(r, kSky);
    QPainterPath hill;
    hill.moveTo(r.left(), r.bottom());
    hill.lineTo(r.left(), r.top() + r.height() * 0.7);
    hill.quadTo(r.left() + r.width() * 0.35, r.top() + r.height() * 0.35,
                r.left() + r.width() * 0.7, r.top() + r.height() * 0.65);
    hill.lineTo(r.right(), r.top() + r.height() * 0.55);
    hill.lineTo(r.right(), r.bottom());
    hill.closeSubpath();
    p.fillPath(hill, kHill);
    qreal sun = qMin(r.width(), r.height()) * 0.18;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 214, 90));
    p.drawEllipse(QPointF(r.right() - sun * 1.6, r.top() + sun * 1.6), sun, sun);
}

}  // namespace

QPixmap OrientationPicture(int quarter_turns) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(16, 16);
    p.rotate(90.0 * quarter_turns);
    QRectF page(-10, -14, 20, 28);
    p.setPen(QPen(kEdge, 1));
    p.setBrush(kPaper);
    p.drawRect(page);
    // A letter shows which way is up.
    QFont f = DialogFont();
    f.setPixelSize(16);
    f.setBold(true);
    p.setFont(f);
    p.setPen(kInk);
    p.drawText(page, Qt::AlignCenter, "A");
    return pm;
}

QPixmap ImagePositionPicture(bool stretch, QSize size) {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A portrait page with a landscape image on it.
    qreal ph = size.height() - 2;
    qreal pw = qMin(ph * 0.72, qreal(size.width()) - 2);
    QRectF page((size.width() - pw) / 2, 1, pw, ph);
    p.setPen(QPen(kEdge, 1));
    p.setBrush(kPaper);
    p.drawRect(page);
    QRectF inner = page.adjusted(4, 4, -4, -4);
    QRectF image = inner;
    if (!stretch) {
        qreal h = inner.width() * 2 / 3;
        image = QRectF(inner.left(), inner.center().y() - h / 2, inner.width(), h);
    }
    DrawPhoto(p, image);
    return pm;
}

}  // namespace tess::gui
