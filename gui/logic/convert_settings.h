#pragma once
// The conversion settings every job works from: one field per key of the
// settings file, copied whole into each job page and each settings page.
#include <cstdint>
#include <string>

namespace tess::gui {

struct ConvertSettings {
    int32_t colorTif = 0, grayTif = 0, bwTif = 0, bSkew = 0, quality = 0;
    int32_t imgFit = 0, pageRotate = 0, pageSize = 0, page_W = 0, page_H = 0;
    int32_t xdpi = 0, ydpi = 0, mTop = 0, mLeft = 0, mRight = 0, mBottom = 0;
    int32_t layout = 0, order = 0, repeat = 0, border = 0;
    int32_t header = 0;
    std::string hWatermark;
    int32_t hpos = 0, hcolor = 0, footer = 0;
    std::string fWatermark;
    int32_t fpos = 0, fcolor = 0, text = 0;
    std::string tWatermark;
    int32_t tpos = 0, tsize = 0, tcolor = 0, image = 0;
    std::string imgWatermark;
    int32_t imgpos = 0, imgWidth = 0, imgHeight = 0;
    int32_t security = 0, copy = 0, print = 0, modify = 0, level = 0;
    std::string user, owner;
    int32_t document = 0, zoom = 0, resize = 0, center = 0, fullscreen = 0;
    int32_t hideMenu = 0, hideTool = 0, hideControl = 0;
    int32_t bookmark = 0, bookmarksel = 0, unitforfile = 0;
    std::string title, subject, author, keywords, creator, producer;
};

// Fills every field from the settings file, each key with its default when it is
// absent. Values are taken as they stand: nothing is checked or clamped here.
ConvertSettings LoadConvertSettings();

}  // namespace tess::gui
