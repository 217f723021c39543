// File queries through the image library, for the formats other than TIFF (and for
// TIFF pages by their directory tags).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "api/image_info.h"
#include "image_readers/tiff_page.h"
#include "imaging/image_library.h"

namespace tess::api {

namespace {

// Formats such as PNG store dots per metre: 150 dpi comes back as 149.99, which
// must not become 149.
int Dpi(double v) {
    if (!std::isfinite(v) || v < 0 || v > 2147483647.0) return 0;
    return static_cast<int>(std::lround(v));
}

int TiffDpi(double v, int unit) {
    if (!std::isfinite(v) || v <= 0) return 0;
    double d = unit == RESUNIT_CENTIMETER ? std::round(v * 2.54) : std::trunc(v);
    return d > 2147483647.0 ? 0 : static_cast<int>(d);
}

}  // namespace

bool ReadTiffFacts(const std::string& path, int page, ImageFacts& facts) {
    facts = ImageFacts{};
    facts.pages = tess::imaging::TiffPageCount(path, &facts.cut_short);
    if (page < 1 || page > facts.pages) return false;
    tess::image_readers::TiffPageTags tags;
    if (!tess::imaging::ReadTiffPageTags(path, page - 1, &tags)) return false;
    facts.width = static_cast<int>(std::min<uint32_t>(tags.width, 0x7FFFFFFF));
    facts.height = static_cast<int>(std::min<uint32_t>(tags.height, 0x7FFFFFFF));
    if (tags.hasXResolution) facts.xdpi = TiffDpi(tags.xResolution, tags.resolutionUnit);
    if (tags.hasYResolution) facts.ydpi = TiffDpi(tags.yResolution, tags.resolutionUnit);
    facts.bits_per_pixel = tags.samples * tags.bits;
    // The size and resolution of the page as it stands.
    if (tags.storedByColumns()) {
        std::swap(facts.width, facts.height);
        std::swap(facts.xdpi, facts.ydpi);
    }
    return true;
}

bool ReadLibraryFacts(const std::string& path, int format, ImageFacts& facts) {
    facts = ImageFacts{};
    tess::imaging::ImageHeader header;
    if (!tess::imaging::ReadImageHeader(path, static_cast<tess::imaging::ImageFormat>(format),
                                        &header))
        return false;
    facts.pages = header.frames;
    facts.width = header.width;
    facts.height = header.height;
    facts.xdpi = Dpi(header.xdpi);
    facts.ydpi = Dpi(header.ydpi);
    facts.bits_per_pixel = header.bits_per_pixel;
    return true;
}

}  // namespace tess::api
