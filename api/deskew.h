#pragma once
// The skew correction of code 126, as the Conversion API applies it to a decoded
// TIFF page before re-encoding it. The pixel work lives with the image library
// (imaging/deskew/).
namespace tess::imaging {
class Image;
}

namespace tess::api {

// Straightens a 1-bit page in place: true when the rotation step ran, false (the
// page unchanged) for another depth, a page beyond the limits or an estimate
// outside them.
bool ConvDeskewImage(tess::imaging::Image& image);

}  // namespace tess::api
