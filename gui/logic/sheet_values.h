#pragma once
// The values the settings sheet shows and stores, apart from its widgets: the
// resolution lists, the custom page size, text limits and colours.
#include <string>
#include <string_view>
#include <vector>

namespace tess::gui {

// Texts are kept to what the settings file reads back whole.
inline constexpr size_t kSheetTextLimit = 255;

// A custom page side, in pixels, as the page-size code of the Conversion API takes it.
inline constexpr int kMinCustomPageSide = 10;
inline constexpr int kMaxCustomPageSide = 14399;

// Resolutions of image-size pages: 0 keeps the image's own, otherwise 72 to 1200.
inline constexpr int kMinDpi = 72;
inline constexpr int kMaxDpi = 1200;

// The items of the two resolution lists, in order.
const std::vector<std::string>& DpiItems();

// What a resolution list shows for a stored value: 0 "Remain unchanged", 72
// "72(Reader)", any other value its decimal text.
std::string DpiText(int dpi);

// The value a resolution list stores for its text: the leading number (no
// number: 0, which keeps the image's own resolution), below 72 but not 0 held
// to 72 and above 1200 held to 1200.
int DpiFromText(std::string_view text);

// The first item that begins with `text`, ignoring ASCII case, or -1: how a
// list finds the item for a value.
int FindItemByPrefix(const std::vector<std::string>& items, std::string_view text);

// A custom width or height box may be left empty or hold a side the page-size
// code accepts.
bool CustomPageSideValid(std::string_view text);

// `text` with `macro` appended, or `text` unchanged when the result would pass
// `limit` bytes: a cut macro would print as plain text.
std::string AppendMacro(std::string_view text, std::string_view macro,
                        size_t limit = kSheetTextLimit);

// Colours are stored as 0x00BBGGRR.
constexpr int ColorRef(int red, int green, int blue) {
    return (red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16;
}
constexpr int ColorRefRed(int color) {
    return color & 0xFF;
}
constexpr int ColorRefGreen(int color) {
    return (color >> 8) & 0xFF;
}
constexpr int ColorRefBlue(int color) {
    return (color >> 16) & 0xFF;
}

}  // namespace tess::gui
