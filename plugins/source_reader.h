#pragma once
// What the two converter libraries accept: TIFF (every page, through libtiff), PSD
// (its composite image) and the plain raster formats GraphicsMagick recognises by
// their signature, or by extension for the few that have none (TGA, ICO, WBMP).
#include <functional>
#include <string>

#include "imaging/image_library.h"

namespace tess::plugins {

// Calls `page` with each frame in turn; false when the file cannot be read or
// `page` answers false.
bool ForEachFrame(const std::string& path, const std::function<bool(imaging::Image&)>& page);

// The first frame only.
bool ReadFirstFrame(const std::string& path, imaging::Image* image);

// The compression the libraries write: Group 4 for 1-bit frames, LZW for the others.
void ChooseLosslessCompression(imaging::Image& image);

}  // namespace tess::plugins
