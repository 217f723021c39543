// Skew correction of a decoded black-and-white page: the estimate and the rotation
// work on the page's ink (set bit = black whatever its photometric), so a
// min-is-black page neither has its background read as text nor its new corners
// painted black.
#include "imaging/deskew/deskew.h"
#include "imaging/image_library.h"

namespace tess::imaging {

bool ConvDeskewImage(Image& image) {
    if (!image.valid() || image.bits_per_pixel() != 1) return false;
    const int rows = image.height(), rowBits = image.bitonal_row_bits();
    if (rows <= 0 || rows > kDeskewMaxRows || rowBits <= 0 || rowBits > kDeskewMaxRowBits)
        return false;
    std::vector<uint8_t> bits = image.BitonalRows();
    if (bits.size() < static_cast<size_t>(rows) * static_cast<size_t>(rowBits / 8)) return false;
    const float angle = EstimateSkewAngle(bits.data(), rowBits, rows, 0, 0, rowBits - 1, rows - 1);
    if (!(angle > -0.45f && angle < 0.45f)) return false;
    RotateBitonalBitmap(bits.data(), -angle, rowBits, rows);
    return image.SetBitonalRows(bits);
}

}  // namespace tess::imaging
