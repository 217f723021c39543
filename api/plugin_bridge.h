#pragma once
// The outside converters as the image paths use them.
#include <string>

#include "api/conv_document.h"
#include "platform/temp_dir.h"

namespace tess::api {

// Converts a file that placement cannot read (a GIF, or anything that is neither
// TIFF, JPEG nor PNG) into a JPEG or TIFF file through the document's cvidll
// binding. On success `path` names the converted file, which `converted` owns.
bool ConvConvertForPlacement(ConvDocument& doc, std::string& path,
                             tess::platform::TempFile& converted);

// The conversion plug-in's TIFF of `source`, made in the private temporary folder
// (prefix from `handle`) and kept for the document while the source is unchanged.
// Returns the plug-in's result: 0 or more converted, with `tiff` naming the file;
// negative failed (-1 when no plug-in is loaded). 0 with `tiff` empty when no
// temporary file could be made.
int ConvPluginTiffOf(int handle, ConvDocument& doc, const std::string& source, std::string& tiff);

}  // namespace tess::api
