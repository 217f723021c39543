#pragma once
// Codes shared by the image loaders and the image XObject writer.

namespace tess::image_readers {

// Filter of an image stream (/Filter names in kImageFilterNames).
enum ImageFilter : int {
    kFilterNone = 0,
    kFilterLzw = 1,
    kFilterRunLength = 2,
    kFilterCcitt = 3,
    kFilterDct = 4,
    kFilterFlate = 5,
};

inline constexpr const char* kImageFilterNames[] = {
    "", "LZWDecode", "RunLengthDecode", "CCITTFaxDecode", "DCTDecode", "FlateDecode"};

// Colour space of an image XObject; 10 and up name an entry of the document's
// colour-space table (code - 10).
enum ImageSpace : int {
    kSpaceGray = 0,
    kSpaceRgb = 1,
    kSpaceCmyk = 2,
    kSpaceIndexed = 6,
    kSpaceStencil = 9,
    kSpaceTableBase = 10,
};

}  // namespace tess::image_readers
