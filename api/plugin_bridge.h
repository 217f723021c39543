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

// Asks the conversion plug-in to turn `source` into the TIFF file `destination`
// (which must not exist). The plug-in's result: 0 or more converted, negative failed
// (-1 when no plug-in is loaded).
int ConvPluginToTiff(const std::string& source, const std::string& destination);

}  // namespace tess::api
