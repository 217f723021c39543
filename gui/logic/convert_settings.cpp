#include "gui/logic/convert_settings.h"

#include <string_view>

#include "api/conv.h"
#include "gui/logic/settings_file.h"

namespace tess::gui {

namespace {

struct IntKey {
    std::string_view key;
    int32_t ConvertSettings::*field;
    int32_t fallback;
};

struct TextKey {
    std::string_view key;
    std::string ConvertSettings::*field;
};

using S = ConvertSettings;

// In the order the loader reads them.
constexpr IntKey kIntKeys[] = {
    {"colorTif", &S::colorTif, 4},
    {"grayTif", &S::grayTif, 4},
    {"bwTif", &S::bwTif, 4},
    {"bSkew", &S::bSkew, 0},
    {"quality", &S::quality, CONV_DEFAULT_JPEG_QUALITY},
    {"security", &S::security, 0},
    {"print", &S::print, 0},
    {"modify", &S::modify, 0},
    {"level", &S::level, 0},
    {"copy", &S::copy, 0},
    {"document", &S::document, 0},
    {"zoom", &S::zoom, 0},
    {"resize", &S::resize, 0},
    {"center", &S::center, 0},
    {"fullscreen", &S::fullscreen, 0},
    {"hideMenu", &S::hideMenu, 0},
    {"hideTool", &S::hideTool, 0},
    {"hideControl", &S::hideControl, 0},
    {"bookmark", &S::bookmark, 0},
    {"bookmarksel", &S::bookmarksel, 0},
    {"unitforfile", &S::unitforfile, 0},
    {"header", &S::header, 0},
    {"hpos", &S::hpos, 0},
    {"hcolor", &S::hcolor, 0},
    {"footer", &S::footer, 0},
    {"fpos", &S::fpos, 0},
    {"fcolor", &S::fcolor, 0},
    {"text", &S::text, 0},
    {"tpos", &S::tpos, 4},
    {"tcolor", &S::tcolor, 0},
    {"tsize", &S::tsize, 12},
    {"image", &S::image, 0},
    {"imgpos", &S::imgpos, 4},
    {"imgWidth", &S::imgWidth, 100},
    {"imgHeight", &S::imgHeight, 100},
    {"imgFit", &S::imgFit, 0},
    {"pageRotate", &S::pageRotate, 0},
    {"xdpi", &S::xdpi, 72},
    {"ydpi", &S::ydpi, 72},
    {"layout", &S::layout, 1},
    {"order", &S::order, 0},
    {"repeat", &S::repeat, 0},
    {"border", &S::border, 0},
    {"mTop", &S::mTop, 0},
    {"mLeft", &S::mLeft, 0},
    {"mRight", &S::mRight, 0},
    {"mBottom", &S::mBottom, 0},
    {"pageSize", &S::pageSize, 0},
    {"page_W", &S::page_W, 0},
    {"page_H", &S::page_H, 0},
};

constexpr TextKey kTextKeys[] = {
    {"title", &S::title},
    {"author", &S::author},
    {"subject", &S::subject},
    {"keywords", &S::keywords},
    {"creator", &S::creator},
    {"producer", &S::producer},
    {"user", &S::user},
    {"owner", &S::owner},
    {"hWatermark", &S::hWatermark},
    {"fWatermark", &S::fWatermark},
    {"tWatermark", &S::tWatermark},
    {"imgWatermark", &S::imgWatermark},
};

static_assert(std::size(kIntKeys) == 50 && std::size(kTextKeys) == 12);

}  // namespace

ConvertSettings LoadConvertSettings() {
    ConvertSettings s;
    for (const IntKey& k : kIntKeys) s.*k.field = SettingsReadInt(k.key, k.fallback);
    for (const TextKey& k : kTextKeys) s.*k.field = SettingsReadText(k.key, "");
    return s;
}

}  // namespace tess::gui
