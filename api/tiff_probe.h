#pragma once
// What decides whether a TIFF page can go to the engine as it is, read from the
// page's directory without decoding anything. One handle serves every page of a
// file, stepping from page to page, so a long file is walked once.
#include <memory>
#include <string>

#include "image_readers/tiff_page.h"

namespace tess::engine {
class TiffFile;
}

namespace tess::api {

struct TiffPageLayout {
    tess::engine::TiffPageTags tags;
    // The engine copies this page's strips into the PDF (with the filter and decode
    // parameters that make it render like the source) instead of decoding it.
    bool enginePassesThrough = false;
};

class TiffProbe {
  public:
    explicit TiffProbe(const std::string& path);
    ~TiffProbe();
    TiffProbe(const TiffProbe&) = delete;
    TiffProbe& operator=(const TiffProbe&) = delete;

    // Layout of page `page` (1-based); false when it cannot be read.
    bool Read(int page, TiffPageLayout& layout);

  private:
    std::string path_;
    // Opened at the first page asked for, so a range deep in a long file starts there.
    std::unique_ptr<tess::engine::TiffFile> file_;
};

}  // namespace tess::api
