#pragma once
// One stamp of a stamping document, drawn on every page of the stamp range when the
// document is closed.
#include <string>

namespace tess::api {

enum class ConvStampKind : int { kImage = 1, kText = 2, kLine = 3 };

struct ConvStampItem {
    ConvStampKind kind = ConvStampKind::kText;
    // The stamp's top-left corner in points from the top-left corner of the page as
    // it is shown, or an anchor code -1 to -9 in both, with the margins from the edges.
    int x = 0, y = 0;
    int marginX = 0, marginY = 0;
    int width = 0, height = 0;  // image box, text box width; 0: natural size
    int scalePercent = 0;       // image: applies when no box size is given
    int colour = 0;             // 0x00BBGGRR
    int rotation = 0;           // degrees counter-clockwise, 0 to 359
    int options = 0;            // CONV_STAMP_BOLD
    std::string fontName;       // text
    int fontSize = 16;
    std::string text;  // the text with its macros, or the image file's path
    std::string link;  // text: where a click on it goes; empty: no link
    int lineWidth = 1;
    int lengthPercent = 0;  // line: of the page width as shown; 0: the full width
};

}  // namespace tess::api
