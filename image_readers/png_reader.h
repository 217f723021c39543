#pragma once
// PNG files: the header values and transparency through libpng, the chunk walk that
// finds the IDAT data a PDF Flate filter with PNG predictors reads as it is, and the
// decoding of the PNGs that cannot be passed through.
#include <cstdint>
#include <string>
#include <vector>

#include "image_readers/image_codes.h"

namespace tess::image_readers {

// Largest decoded PNG (row bytes x rows) the loader holds in memory.
inline constexpr uint64_t kMaxPngDecodedBytes = uint64_t{1} << 30;

struct PngInfo {
    uint32_t width = 0;
    uint32_t height = 0;
    int bitDepth = 0;   // as stored
    int colorType = 0;  // as stored
    bool interlaced = false;
    // After the transformations: 16-bit samples cut to their high byte, alpha dropped.
    int bitsPerComponent = 8;
    int components = 1;
    int colorSpace = kSpaceGray;
    std::vector<uint8_t> palette;  // RGB triples of an indexed image
    bool hasColorKey = false;
    uint8_t colorKey[3] = {0, 0, 0};
    double resolutionX = 0;
    double resolutionY = 0;
};

// Reads the header chunks (libpng) of `path`. False, with `error`, when it is not a
// readable PNG.
bool ReadPngInfo(const std::string& path, PngInfo& info, std::string& error);

// False when `storedBytes` (the file's size bounds its image data) cannot hold the
// samples the header claims, even at Deflate's largest ratio: a hostile header
// would otherwise ask for a huge buffer, or a huge image made of a few bytes.
bool PngDataCoversImage(const PngInfo& info, int64_t storedBytes);

// Where the image data of a PNG that can be passed through lies in the file.
struct PngIdatChunk {
    int64_t offset = 0;
    uint32_t length = 0;
};

// Walks the chunks of `path` directly. True with the consecutive IDAT chunks of a
// non-interlaced PNG of at most 8 bits per sample and without alpha; false when the
// data must be decoded instead, or (`error` set) when the chunks run past the file.
bool FindPngPassThroughData(const std::string& path, std::vector<PngIdatChunk>& idat,
                            std::string& error);

// Decodes the whole image with the transformations of ReadPngInfo; rows of
// `rowBytes` bytes, top first.
bool DecodePng(const std::string& path, std::vector<uint8_t>& pixels, size_t& rowBytes,
               std::string& error);

}  // namespace tess::image_readers
