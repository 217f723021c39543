#pragma once
#include <string>

#include "api/conv_document.h"
#include "api/format_detect.h"

namespace tess::api {

// Draws a TIFF, JPEG or PNG file (other files go through the outside converter first)
// into the document's image box; with no page open, each image makes a page of its
// own size and ends it. `tiffPage` 0 places every page of a TIFF file, n > 0 only
// page n. `head`, when given, is the file's head already read (it is not read again).
// 1 drawn, 0 nothing drawn.
int ConvPlaceImageFile(ConvDocument& doc, const std::string& path, int tiffPage = 0,
                       const FileHead* head = nullptr);

}  // namespace tess::api
