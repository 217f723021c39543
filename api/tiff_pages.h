#pragma once
#include <string>

#include "api/conv_document.h"
#include "api/format_detect.h"

namespace tess::api {

// Adds the pages of a TIFF file (the caller's page range) to the document, each with
// the compression chosen for its colour class. 1 when every page of the range was
// placed, 0 when any failed or the file has no pages (or, without a range, when the
// file goes on past the pages it can be read to: those pages are still placed),
// -1 when the range lies beyond the file. `head` is the file's head when the caller has read it.
int ConvAddTiffPages(int handle, ConvDocument& doc, const std::string& path,
                     const FileHead* head = nullptr);

}  // namespace tess::api
