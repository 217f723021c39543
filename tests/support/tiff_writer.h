#pragma once
// Writes TIFF fixtures through libtiff's own encoders (so the compressed data is
// what real writers produce), with exactly the tags a test gives. The fixtures
// of the image-reader, engine and API tests describe their pages in their own
// terms and write them through here.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tess::test {

// The tags of one page. Zero leaves an optional tag out.
struct TiffTags {
    uint32_t width = 0, height = 0;
    uint16_t bits = 8, samples = 1;
    uint16_t photometric = 1;
    uint16_t compression = 1;
    uint16_t fillOrder = 1;
    uint16_t planar = 1;
    uint32_t rowsPerStrip = 0;  // 0: one strip
    uint32_t tileSize = 0;      // 0: strips; else square tiles of this side
    uint16_t predictor = 0;
    bool group3Options = false;  // writes T4Options (Group 3 pages only)
    uint32_t t4Options = 0;
    uint16_t inkSet = 0;
    uint16_t extraSamples = 0;     // count of alpha samples
    uint16_t extraSampleKind = 2;  // EXTRASAMPLE_UNASSALPHA; 1 associated, 0 unspecified
    uint16_t orientation = 0;
    uint16_t sampleFormat = 0;
    float xResolution = 0, yResolution = 0;
    uint16_t resolutionUnit = 2;
    int jpegQuality = 0;      // JPEG pages: the quality libtiff encodes at
    bool jpegYCbCr = false;   // JPEG RGB pages stored as YCbCr, handed over as RGB
    uint16_t pageNumber = 0;  // with pageCount > 0: SubfileType page and PageNumber
    uint16_t pageCount = 0;
    std::vector<uint16_t> colorMap;  // palette pages: red, then green, then blue entries
};

// One page: its tags and its rows of samples as stored (per plane for planar
// pages, rows from the top).
struct TiffImage {
    TiffTags tags;
    std::function<std::vector<uint8_t>(int plane, uint32_t row)> row;
};

// Writes the pages as one file (`open_mode` as libtiff takes it: "w8" makes a
// little-endian BigTIFF, "wl" a classic little-endian file); false when libtiff
// refuses. Tiles past the page's edge are padded with zeros.
bool WriteTiffImages(const std::string& path, const std::vector<TiffImage>& pages,
                     const char* open_mode = "w");

}  // namespace tess::test
