#pragma once
// Small TIFF fixtures described by their raw tags (any combination a reader must
// take or refuse) and filled with a pattern, written through tiff_writer.h. The
// API tests describe their pages by kind instead (tests/api/fixtures.h).
#include <cstdint>
#include <string>
#include <vector>

namespace tess::test {

struct TiffSpec {
    uint32_t width = 64;
    uint32_t height = 48;
    uint16_t bits = 8;
    uint16_t samples = 1;
    uint16_t photometric = 1;
    uint16_t compression = 1;
    uint16_t fillOrder = 1;
    uint32_t rowsPerStrip = 0;  // 0: one strip
    uint16_t predictor = 0;     // 0: tag absent
    uint32_t t4Options = 0;     // Group 3 only
    uint16_t planar = 1;
    uint16_t inkSet = 0;                     // 0: tag absent
    uint16_t extraSamples = 0;               // count of unassociated alpha samples
    bool colorMap16 = true;                  // colour map entries use the full 16-bit range
    uint32_t tileSize = 0;                   // 0: stripped
    float xResolution = 0, yResolution = 0;  // 0: tags absent
    uint16_t resolutionUnit = 2;
};

// Sample rows of `spec` (packed as TIFF stores them, rows top first) with a pattern
// that shows inversions, swapped rows and shifted bits.
std::vector<uint8_t> PatternPixels(const TiffSpec& spec);

// Writes one page per spec; false when libtiff refuses.
bool WriteTiff(const std::string& path, const std::vector<TiffSpec>& pages);
inline bool WriteTiff(const std::string& path, const TiffSpec& page) {
    return WriteTiff(path, std::vector<TiffSpec>{page});
}

}  // namespace tess::test
