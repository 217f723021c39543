#pragma once
// Dialog templates are laid out in dialog units. With the base units of the
// layout's font (6 x 13 pixels at 96 dpi) one unit is 1.5 pixels across and
// 1.625 pixels down. Edges are converted, not sizes, so that neighbours stay
// flush after rounding.
namespace tess::gui {

struct PxRect {
    int x = 0, y = 0, w = 0, h = 0;
    constexpr int right() const { return x + w; }
    constexpr int bottom() const { return y + h; }
    constexpr bool Contains(int px, int py) const {
        return px >= x && px < x + w && py >= y && py < y + h;
    }
    bool operator==(const PxRect&) const = default;
};

constexpr int DluX(int units) {
    return (units * 3 + (units >= 0 ? 1 : -1)) / 2;
}
constexpr int DluY(int units) {
    return (units * 13 + (units >= 0 ? 4 : -4)) / 8;
}

constexpr PxRect DluRect(int x, int y, int w, int h) {
    return {DluX(x), DluY(y), DluX(x + w) - DluX(x), DluY(y + h) - DluY(y)};
}

}  // namespace tess::gui
