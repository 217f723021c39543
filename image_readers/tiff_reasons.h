#pragma once
// libtiff's error messages in words a person can act on: what is wrong with the
// file first, libtiff's own words after it ("damaged LZW data (libtiff: LZWDecode:
// Using code not yet in table)").
#include <tiffio.h>

#include <string>

namespace tess::image_readers {

// The reason for `message` ("module: text", as libtiff reported it on the handle
// `tif`, which may be null) read from a TIFF file: a plain cause in front of
// libtiff's words. A read that found the file shorter than a strip says which
// strip runs past its end.
std::string TiffReadFailure(TIFF* tif, const std::string& module, const std::string& message);

// Why libtiff opened no page of `path` without a word: "a TIFF file whose header
// points to no page" when the header's first-directory offset is 0 (libtiff then
// finds no directory to read and says nothing), else "not a TIFF file".
std::string TiffWithoutFirstPage(const std::string& path);

}  // namespace tess::image_readers
