#pragma once
// Drawing the stamps of a stamping document on the pages of its stamp range.
#include <string>
#include <vector>

#include "api/conv_document.h"

namespace tess::api {

// The pages (from 1) of the stamp range of code 131 in a document of `count` pages.
std::vector<int> ConvStampPages(int first, int pageCount, int count);

// The engine's image kind of a file by its first bytes (EngineImageKind); 0 for a
// file that cannot be read.
int ConvStampImageKind(const std::string& path);

// Draws every stamp on every page of the range, each scaled down where it would
// reach past the visible page; false when a page could not be written again, an
// image could not be loaded or drawn, or a stamp's position or margins left it no
// room on a page (ConvGetLastFailure says which). `*drawn` tells whether any stamp
// was drawn on any page.
bool ConvDrawStamps(ConvDocument& doc, bool* drawn);

}  // namespace tess::api
