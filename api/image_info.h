#pragma once
// Header-only facts about an image file, for the file queries of ConvGetInfo.
#include <string>

#include "imaging/image_library.h"

namespace tess::api {

struct ImageFacts {
    int pages = 0;  // directories or frames
    // A TIFF file whose pages go on past those counted but cannot be reached: the
    // first page missing and why ("the file ends inside its page directory");
    // page 0 otherwise.
    tess::imaging::TiffChainBreak cut_short;
    int width = 0, height = 0;
    int xdpi = 0, ydpi = 0;
    int bits_per_pixel = 0;
};

// Facts of TIFF page `page` (1-based), read from its directory without decoding.
// False when the file cannot be read or the page does not exist (pages is still
// filled when the file opened).
bool ReadTiffFacts(const std::string& path, int page, ImageFacts& facts);

// Facts of the first frame of a non-TIFF file through the image library's header-only
// load. A file the library cannot load leaves everything 0.
bool ReadLibraryFacts(const std::string& path, int format, ImageFacts& facts);

}  // namespace tess::api
