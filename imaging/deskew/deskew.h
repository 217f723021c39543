#pragma once
// Skew correction of black-and-white pages. The analysis finds the slope of the
// page's text lines (or, failing those, of vertically stacked blocks such as table
// columns) and the bitmap is rotated back in place.
//
// The bitmap is the image library's 1-bit form: rows of packed bits, most significant
// bit first, each row padded to a multiple of 32 bits, a set bit being ink whatever
// the page's photometric. Every call sets up its own working data; nothing is kept
// between calls.
#include <cstdint>
#include <vector>

namespace tess::imaging {

class Image;

// Largest page the skew correction takes: rows, and padded row length in bits.
constexpr int kDeskewMaxRows = 10240;
constexpr int kDeskewMaxRowBits = 10240;

// Straightens a 1-bit page in place. True when the rotation step ran (the estimate
// lay strictly within +-0.45 rad); false for another depth, a page beyond the limits
// or an estimate outside the limit. The page is unchanged whenever false is returned.
bool ConvDeskewImage(Image& image);

// The skew of the ink inside columns x0..x1 and rows y0..y1 of `bits` (rowBits bits a
// row, rows rows), in radians: positive when text lines fall to the right as rows are
// counted down. 0 when nothing usable was found or memory ran short.
float EstimateSkewAngle(const uint8_t* bits, int rowBits, int rows, int x0, int y0, int x1, int y1);

// Rotates the bitmap in place by `angle` radians about its centre (a positive angle
// turns ink from the x axis towards growing rows). Ink that falls outside is dropped;
// the bitmap keeps its size. Returns 0; a bitmap whose working rows cannot be
// allocated is left as it was.
int RotateBitonalBitmap(uint8_t* bits, float angle, int rowBits, int rows);

}  // namespace tess::imaging
