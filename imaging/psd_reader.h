#pragma once
// Photoshop files: the flattened composite image that follows the layers (raw or
// PackBits-compressed; bitmap, grey, duotone, indexed, RGB and CMYK; 1, 8 and 16 bits),
// with its transparency as the image's alpha.
#include <string>

#include "imaging/image_library.h"

namespace tess::imaging {

// Decodes the composite image of a PSD (version 1) or PSB (version 2) file held in
// `data`. False for anything else, or for damaged data.
bool LoadPsdComposite(const std::string& data, Image* image);

}  // namespace tess::imaging
