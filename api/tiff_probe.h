#pragma once
// What the engine needs to know to take a TIFF page's strips as they are, read from
// the page's directory without decoding anything. One handle serves every page of a
// file, so a long file is walked once.
#include <cstdint>
#include <string>

#include "api/tiff_file.h"

namespace tess::api {

struct TiffPageLayout {
    int compression = 1;
    int photometric = -1;  // -1 when the tag is absent
    int bitsPerSample = 1;
    int samplesPerPixel = 1;
    int extraSamples = 0;
    int predictor = 1;
    bool tiled = false;
    bool planar = false;
    bool stripsInFile = false;  // every strip lies inside the file
};

class TiffProbe {
  public:
    explicit TiffProbe(const std::string& path);
    bool ok() const { return tif_ != nullptr; }
    // Layout of page `page` (1-based); false when it cannot be read.
    bool Read(int page, TiffPageLayout& layout);

  private:
    TiffPtr tif_;
    uint64_t fileSize_ = 0;
};

// True when the engine, handed this page as it is, writes its strips unchanged and
// renders it like the source.
bool EngineRendersAsIs(const TiffPageLayout& layout);

}  // namespace tess::api
