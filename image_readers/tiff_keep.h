#pragma once
// One TIFF handle kept open between the readers that take turns on a file: the page
// size query, the pass-through probe and the engine's loader each ask for the page
// they need, so a long file converted page by page is opened once and each of its
// directories read once, in order. Only a file whose directory index is kept (it has
// stood still and is unchanged since) keeps its handle; the handle serves one reader
// at a time.
#include <cstdint>
#include <memory>
#include <string>

#include "image_readers/tiff_file.h"

namespace tess::image_readers {

// Hands a borrowed handle back to the keep, or closes it.
struct TiffFileReturn {
    std::string path;
    // Cleared by a reader that changed more of the handle than its current directory
    // (a decoder's state): the handle is then closed, not kept.
    bool keep = true;
    void operator()(TiffFile* file) const;
};
using BorrowedTiffFile = std::unique_ptr<TiffFile, TiffFileReturn>;

// Page `page` (0-based) of `path` current on a handle: the kept one when it belongs to
// the file as it is now, else a new one (TiffFile::Open). nullptr as TiffFile::Open.
BorrowedTiffFile BorrowTiffFile(const std::string& path, int page = 0, std::string* why = nullptr);

// Handles opened by BorrowTiffFile so far (not taken from the keep), for tests that
// prove a file read page by page is opened once.
int64_t TiffKeepOpenCount();

}  // namespace tess::image_readers
