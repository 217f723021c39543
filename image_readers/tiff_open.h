#pragma once
// Opening a TIFF file read-only at any of its pages. A page that the file's directory
// index knows is opened as if it were the file's first directory: libtiff then reads
// that one directory and nothing before it, so opening page N of a long file costs
// the same as opening page 1. Reads go through pread, without mapping the file (a
// file cut short under us gives read errors, not SIGBUS).
#include <tiffio.h>

#include <memory>
#include <string>

#include "image_readers/tiff_index.h"

namespace tess::image_readers {

struct OpenedTiff {
    TIFF* tif = nullptr;  // the caller closes it with TIFFClose
    std::shared_ptr<const TiffDirectoryIndex> index;
    // The page the handle took as its first directory (0 for a plain open); give it
    // to SelectTiffDirectory when selecting other pages on this handle.
    int base = 0;
};

// Opens `path` with `page` (0-based) current; tif is nullptr when the file is not a
// TIFF file or has no such page. `options` (may be null) set libtiff's handlers and
// memory ceiling.
OpenedTiff OpenTiffDirectory(const std::string& path, int page, TIFFOpenOptions* options);

}  // namespace tess::image_readers
