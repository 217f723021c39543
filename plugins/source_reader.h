#pragma once
// What the two converter libraries accept: TIFF (every page, through libtiff), PSD
// (its composite image), JPEG 2000, GIF (through giflib: the pages of an animation),
// and the raster formats GraphicsMagick reads for us (raster_formats.h).
#include <functional>
#include <string>

#include "imaging/image_library.h"

namespace tess::plugins {

enum class SourceRead {
    kRead,          // every frame was handed over
    kFailed,        // a reader took the file and failed, or `page` answered false
    kNotAnImage,    // nothing recognises the data; its extension names a format read here
    kNotSupported,  // nothing recognises the data, nor reads its extension's format
};

// Calls `page` with each frame in turn.
SourceRead ForEachFrame(const std::string& path, const std::function<bool(imaging::Image&)>& page);

// The first frame only.
bool ReadFirstFrame(const std::string& path, imaging::Image* image);

// The compression the libraries write: Group 4 for black-and-white frames, LZW for
// the others (Group 4 would turn a two-colour frame into black and white).
void ChooseLosslessCompression(imaging::Image& image);

}  // namespace tess::plugins
