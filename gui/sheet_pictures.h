#pragma once
// The pictures of the settings sheet's "Page" tab, drawn in code.
#include <QPixmap>
#include <QSize>

namespace tess::gui {

// A page turned by `quarter_turns` x 90 degrees clockwise (0 to 3), 32 x 32.
QPixmap OrientationPicture(int quarter_turns);

// An image on a page: kept in proportion and centred, or stretched to fill it.
QPixmap ImagePositionPicture(bool stretch, QSize size);

}  // namespace tess::gui
