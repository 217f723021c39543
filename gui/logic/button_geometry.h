#pragma once
// Where an image button puts its icon and caption, and which themed face it
// shows, apart from any drawing.
#include "gui/logic/dialog_units.h"

namespace tess::gui {

enum class ImageAlign { kLeft = 0, kAbove = 1, kRight = 2, kCorner = 3 };

struct ImagePlacement {
    int margin_x = 3, margin_y = 3;
    int press_x = 1, press_y = 1;
};

// The icon's rectangle for an icon of `width` x `height` on a button whose item
// rectangle is `item`; may shrink `caption` (which starts as the item rectangle).
// A pressed button that is not a check box moves the icon by the press offset.
PxRect PlaceImage(ImageAlign align, bool has_caption, const PxRect& item, PxRect& caption,
                  bool pressed, bool check_box_mode, const ImagePlacement& placement, int width,
                  int height, int client_width);

// The themed face's state: 4 disabled, 3 pressed, 2 hot, 5 defaulted, 1 normal.
int ThemedButtonState(bool disabled, bool pressed, bool hovered, bool is_default, bool toolbar_look,
                      bool draw_border);

}  // namespace tess::gui
