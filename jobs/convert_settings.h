#pragma once
// The conversion settings every job works from: one field per key of the
// settings file ("Settings.ini"), named by its key. The dialog program copies the
// record whole into each job page and each settings page; the jobs read it and
// never write it. Values are taken as they stand: the jobs hold out-of-range
// values to something safe where they use them.
#include <cstdint>
#include <string>

namespace tess::jobs {

struct ConvertSettings {
    // Compression per colour class: colour and grey 0 none, 1 lzw, 2 zip, 3
    // packbits, 4 jpeg; black and white 0 none, 1 lzw, 2 zip, 3 g3, 4 g4.
    int32_t colorTif = 0, grayTif = 0, bwTif = 0, bSkew = 0, quality = 0;
    // imgFit 0 keeps the aspect ratio, 1 stretches; pageRotate in quarter turns;
    // pageSize 0 image size (at xdpi x ydpi), 1 A3, 2 A4, 3 A5, 4 B5, 5 Letter,
    // 6 Legal, 7 custom (page_W x page_H points).
    int32_t imgFit = 0, pageRotate = 0, pageSize = 0, page_W = 0, page_H = 0;
    int32_t xdpi = 0, ydpi = 0, mTop = 0, mLeft = 0, mRight = 0, mBottom = 0;
    // layout: images per page (1, 2, 4, 6, 9, 16); order 0 rows first, 1 columns
    // first; repeat: one image repeated over every cell; border: grid lines.
    int32_t layout = 0, order = 0, repeat = 0, border = 0;
    int32_t header = 0;
    std::string hWatermark;  // header text, with macros
    int32_t hpos = 0, hcolor = 0, footer = 0;
    std::string fWatermark;  // footer text, with macros
    int32_t fpos = 0, fcolor = 0, text = 0;
    std::string tWatermark;  // text watermark
    int32_t tpos = 0, tsize = 0, tcolor = 0, image = 0;
    std::string imgWatermark;  // image watermark file
    int32_t imgpos = 0, imgWidth = 0, imgHeight = 0;
    int32_t security = 0, copy = 0, print = 0, modify = 0, level = 0;
    std::string user, owner;
    int32_t document = 0, zoom = 0, resize = 0, center = 0, fullscreen = 0;
    int32_t hideMenu = 0, hideTool = 0, hideControl = 0;
    // bookmarksel 0 page number, 1 name, 2 name with extension, 3 full path.
    int32_t bookmark = 0, bookmarksel = 0, unitforfile = 0;
    std::string title, subject, author, keywords, creator, producer;
};

}  // namespace tess::jobs
