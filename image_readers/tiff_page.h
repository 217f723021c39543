#pragma once
// Reading one TIFF page: its directory values, the choice between passing its
// compressed strips through and decoding it, the strips themselves and the decoded
// samples. Nothing here knows about PDF documents; the image table glues it in.
#include <tiffio.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "image_readers/image_codes.h"

namespace tess::image_readers {

class TiffFile;

// Largest decoded raster (width x rows x 4 bytes) a page may need.
inline constexpr uint64_t kMaxDecodedBytes = uint64_t{1} << 30;

// The directory values of one page that every reader of TIFF pages here decides by
// (the engine's loader and queries, the image library's decoder, the Conversion
// API's probe). Tag numbers in the field comments; "defaulted" fields hold libtiff's
// default when the tag is absent.
struct TiffPageTags {
    uint32_t width = 0;                   // 256
    uint32_t height = 0;                  // 257
    uint16_t bits = 1;                    // 258, defaulted
    uint16_t samples = 1;                 // 277, defaulted
    uint16_t compression = 1;             // 259, defaulted
    uint16_t sampleFormat = 1;            // 339, defaulted (1 unsigned, 3 floating point)
    std::optional<uint16_t> photometric;  // 262; absent in some files
    uint16_t fillOrder = 1;               // 266, defaulted
    uint16_t planar = 1;                  // 284, defaulted
    uint16_t inkSet = 1;                  // 332, defaulted
    uint16_t extraSamples = 0;            // 338, count
    uint16_t firstExtraSample = 0;        // 338, the kind of the first extra sample
    uint32_t rowsPerStrip = 0;            // 278, defaulted; 0 when the library gives none
    bool hasPredictor = false;            // 317
    uint16_t predictor = 1;
    bool hasT4Options = false;  // 292
    uint32_t t4Options = 0;
    bool hasColorMap = false;  // 320
    bool tiled = false;
    bool hasXResolution = false;  // 282
    bool hasYResolution = false;  // 283
    float xResolution = 0, yResolution = 0;
    uint16_t resolutionUnit = 2;  // 296, defaulted
    uint32_t stripCount = 0;
    uint16_t orientation = 1;  // 274, defaulted; a value outside 1 to 8 is read as 1

    bool hasResolution() const { return hasXResolution && hasYResolution; }
    // Stored as the page stands: top row first, left column first.
    bool upright() const { return orientation == 1; }
    // Stored by columns (orientations 5 to 8): the page stands as tall as it is
    // stored wide, and its stored rows are the columns of the page.
    bool storedByColumns() const { return orientation >= 5 && orientation <= 8; }
};

TiffPageTags ReadTiffPageTags(TIFF* tif);

// The photometric interpretation a page without the tag is read with by the image
// library: RGB for three or more samples, white-is-zero for bilevel, else
// black-is-zero.
uint16_t NaturalPhotometric(const TiffPageTags& tags);

enum class TiffRoute { kPass, kDecode, kRefuse };

// How a page is written: its compressed strips copied (kPass) or decoded to 8-bit
// samples and compressed again (kDecode).
struct TiffPlan {
    TiffRoute route = TiffRoute::kRefuse;
    std::string reason;  // why a page is refused, for the error hook
    int filter = kFilterNone;
    int bitsPerComponent = 8;
    int components = 1;
    int colorSpace = kSpaceGray;
    int predictor = 1;
    bool invert = false;
    bool cmykScanlines = false;  // decoded from scanlines, not through the RGBA reader
    std::string decodeParms;     // extra /DecodeParms entries of a passed-through page
};

// `decode` asks for the decoded route even where the page could be passed through
// (its strips hold data that a PDF filter would read differently).
TiffPlan PlanTiffPage(const TiffPageTags& info, bool decode = false);

// Pages wider or taller than this are refused: the image's size travels as a float
// and as a 32-bit integer, and no reader draws such an image.
inline constexpr uint32_t kMaxTiffDimension = uint32_t{1} << 24;

// Resolution in dots per inch after the unit rule of the loader: inches kept,
// centimetres scaled, unit "none" negated (aspect ratio only), other units 0.
void TiffLoaderResolution(const TiffPageTags& info, double* x, double* y);
// The rule of the resolution query: as above, but an unknown unit keeps the values.
void TiffQueryResolution(const TiffPageTags& info, double* x, double* y);

// False when the page's stored data, all strips or tiles together and never more
// than the file, is too short to stand for its rows under its compression: a
// hostile header then asks for a huge raster (or a huge passed-through image)
// backed by a few bytes. Compressions without a known bound always pass.
bool TiffDataCoversPage(TIFF* tif, const TiffPageTags& info, int64_t fileSize);

// Checks of a passed-through page that need its strip data.
enum class StripCheck { kOk, kDecodeInstead, kFail };

// The strips of the current page as raw bytes, one at a time, bit-reversed for
// FillOrder 2, with every byte count bounded by the file.
class TiffStripReader {
  public:
    TiffStripReader(TIFF* tif, int64_t fileSize, const TiffPageTags& info);

    uint32_t strip_count() const { return count_; }
    // Reads strip `index` into `out`; false when it is missing, empty or truncated.
    // A strip kept by CheckAll is handed out (once) without reading the file again.
    bool Read(uint32_t index, std::vector<uint8_t>& out);
    // Reads every strip once before anything is written: a read failure fails the
    // page; data that a PDF filter would read differently from libtiff asks for
    // decoding (a PackBits no-op header 0x80, old-style LZW). The strips read are
    // kept, up to kKeptStripBytes in all, for the copy that follows.
    StripCheck CheckAll(int filter);

  private:
    TIFF* tif_;
    int64_t fileSize_;
    TiffPageTags info_;
    uint32_t count_;
    std::vector<std::vector<uint8_t>> kept_;  // by strip; empty = not kept
};

// Strip data a page keeps between its check and its copy; a page with more is read
// again, strip by strip, past this.
inline constexpr size_t kKeptStripBytes = size_t{32} << 20;

// True when a PackBits stream holds the run header 0x80, which TIFF skips but the
// PDF RunLengthDecode filter reads as the end of the data.
bool PackBitsHasNoOpHeader(const uint8_t* data, size_t size);

// The TIFF colour map as `1 << bits` RGB triples, 16-bit maps scaled to 0-255.
// False when the map cannot be read.
bool ReadTiffPalette(TIFF* tif, int bits, std::vector<uint8_t>& palette);
// 16 when any entry is 256 or above, else 8.
int TiffPaletteDepth(const uint16_t* r, const uint16_t* g, const uint16_t* b, size_t n);

// Decodes the page to `components` 8-bit samples per pixel, rows top first. False on
// any failure (size ceiling, unreadable data); `error` says why.
bool DecodeTiffPage(TIFF* tif, const TiffPageTags& info, const TiffPlan& plan,
                    std::vector<uint8_t>& pixels, std::string& error);

}  // namespace tess::image_readers
