#include "gui/logic/button_geometry.h"

namespace tess::gui {

namespace {

void CentreAcross(PxRect& r, const PxRect& within, int width) {
    r.x = within.x + (within.w - width) / 2;
}
void CentreDown(PxRect& r, const PxRect& within, int height) {
    r.y = within.y + (within.h - height) / 2;
}

// Moves a rectangle's left (top) edge while its right (bottom) edge stays.
void SetLeft(PxRect& r, int left) {
    r.w += r.x - left;
    r.x = left;
}
void SetTop(PxRect& r, int top) {
    r.h += r.y - top;
    r.y = top;
}

}  // namespace

PxRect PlaceImage(ImageAlign align, bool has_caption, const PxRect& item, PxRect& caption,
                  bool pressed, bool check_box_mode, const ImagePlacement& placement, int width,
                  int height, int client_width) {
    PxRect image = item;
    const int mx = placement.margin_x, my = placement.margin_y;
    switch (align) {
        case ImageAlign::kLeft:
            if (has_caption) {
                image.x += mx;
                SetLeft(caption, caption.x + mx + width);
            } else {
                CentreAcross(image, item, width);
            }
            CentreDown(image, item, height);
            break;
        case ImageAlign::kAbove:
            CentreAcross(image, item, width);
            if (has_caption) {
                image.y = my;
                SetTop(caption, caption.y + height);
            } else {
                CentreDown(image, item, height);
            }
            break;
        case ImageAlign::kRight:
            if (has_caption) {
                int right = caption.right() - (caption.x + mx + width);
                caption.x = mx;
                caption.w = right - caption.x;
                image.x = client_width - mx - width;
                CentreDown(image, item, height);
            } else {
                CentreAcross(image, item, width);
            }
            break;
        case ImageAlign::kCorner:
            break;
    }
    image.w = width;
    image.h = height;
    if (pressed && !check_box_mode) {
        image.x += placement.press_x;
        image.y += placement.press_y;
    }
    return image;
}

int ThemedButtonState(bool disabled, bool pressed, bool hovered, bool is_default, bool toolbar_look,
                      bool draw_border) {
    if (disabled) return 4;
    if (pressed) return 3;
    if (hovered) return 2;
    if (is_default && (!toolbar_look || draw_border)) return 5;
    return 1;
}

}  // namespace tess::gui
