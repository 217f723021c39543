#pragma once
// What the two converter libraries accept: TIFF (every page, through libtiff), PSD
// (its composite image), JPEG 2000, GIF (through giflib: the pages of an animation), and
// the plain raster formats GraphicsMagick reads, recognised by their signature, or by extension for
// the few that have none (TGA, ICO, WBMP).
#include <functional>
#include <string>

#include "imaging/image_library.h"

namespace tess::plugins {

// Calls `page` with each frame in turn; false when the file cannot be read or
// `page` answers false.
bool ForEachFrame(const std::string& path, const std::function<bool(imaging::Image&)>& page);

// The first frame only.
bool ReadFirstFrame(const std::string& path, imaging::Image* image);

// The compression the libraries write: Group 4 for black-and-white frames, LZW for
// the others (Group 4 would turn a two-colour frame into black and white).
void ChooseLosslessCompression(imaging::Image& image);

}  // namespace tess::plugins
