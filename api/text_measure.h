#pragma once
// Measuring text blocks for layout (queries 250 and 251).
#include <string>

#include "api/conv_document.h"

namespace tess::api {

// Width of the widest line in whole points, in the named font and the document's
// text encoding at `size`; 0 when the font cannot be found.
int ConvMeasureTextWidth(ConvDocument& doc, const std::string& text, const std::string& fontName,
                         int size);
// Height of the text block: the size for one line (or none), n x (size + 4) for n.
int ConvMeasureTextHeight(ConvDocument& doc, const std::string& text, const std::string& fontName,
                          int size);

}  // namespace tess::api
