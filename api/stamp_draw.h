#pragma once
// Drawing the stamps of a stamping document on the pages of its stamp range.
#include "api/conv_document.h"

namespace tess::api {

// The pages (from 1) of the stamp range of code 131 in a document of `count` pages.
std::vector<int> ConvStampPages(int first, int pageCount, int count);

// Draws every stamp on every page of the range; false when a page could not be
// written again.
bool ConvDrawStamps(ConvDocument& doc);

}  // namespace tess::api
