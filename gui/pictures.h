#pragma once
// The program's pictures, drawn in code at their templates' sizes and keyed by
// their resource numbers, so every screen looks the same on every machine.
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace tess::gui {

// Resource numbers of the pictures that are not part of the main window's
// template: the program icon and the image buttons' icons.
enum PictureResource {
    kPicProgramIcon = 128,
    kIconConvert = 141,  // also "Start"
    kIconRemove = 142,
    kIconDown = 143,
    kIconUp = 144,
    kIconAdd = 145,
    kIconStop = 146,
};

// The main window's picture `resource` at `size` (its place in the template);
// a null pixmap for a number that is not a picture of ours.
QPixmap Picture(int resource, QSize size);

// An image button's icon, at its own size (16 x 16, or 32 x 32 for the icons
// that stand above a caption).
QPixmap ButtonIcon(int resource);

QIcon ProgramIcon();

// The font of the dialog templates (DejaVu Sans at the size of an 8-point face on
// a 96-dpi screen) and the title's bold face.
QFont DialogFont();
QFont TitleFont();

// Colours of the artwork that widgets drawn over it share.
inline const QColor kTitleGreen{205, 230, 155};

}  // namespace tess::gui
