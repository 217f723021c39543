#pragma once
// What decides whether a TIFF page can go to the engine as it is, read from the
// page's directory without decoding anything, on the handle that the file's readers
// share (image_readers/tiff_keep.h), so a long file is walked once.
#include <string>

#include "image_readers/tiff_page.h"

namespace tess::api {

struct TiffPageLayout {
    tess::image_readers::TiffPageTags tags;
    // The engine copies this page's strips into the PDF (with the filter and decode
    // parameters that make it render like the source) instead of decoding it.
    bool enginePassesThrough = false;
};

class TiffProbe {
  public:
    explicit TiffProbe(const std::string& path);

    // Layout of page `page` (1-based); false when it cannot be read.
    bool Read(int page, TiffPageLayout& layout);

  private:
    std::string path_;
};

}  // namespace tess::api
