#pragma once
// CIE L*a*b* colours as sRGB. TIFF's Lab pages are measured against the D50 white
// of print and of ICC profiles; sRGB's white is D65. The colour is taken to XYZ,
// adapted from D50 to D65 (Bradford), and given sRGB's primaries and transfer
// curve, so that L* 100 is white (255, 255, 255) and greys stay grey.
#include <array>
#include <cstdint>

#include "imaging/image_library.h"

namespace tess::imaging::detail {

class LabToSrgb {
  public:
    LabToSrgb();
    // L* from 0 to 100, a* and b* about -128 to 127; values outside sRGB are clipped.
    Rgb operator()(double l, double a, double b) const;

  private:
    // XYZ relative to D50 to linear sRGB, the adaptation included.
    std::array<double, 9> matrix_;
};

}  // namespace tess::imaging::detail
