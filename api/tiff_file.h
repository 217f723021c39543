#pragma once
// libtiff opened read-only without messages on the terminal and with a cap on single
// allocations, so a hostile header cannot ask for gigabytes.
#include <tiffio.h>

#include <memory>
#include <string>

namespace tess::api {

struct TiffCloser {
    void operator()(TIFF* tif) const {
        if (tif) TIFFClose(tif);
    }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

// Null when the path is not a regular file or libtiff refuses it.
TiffPtr OpenTiffForReading(const std::string& path);

}  // namespace tess::api
