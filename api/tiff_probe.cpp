#include "api/tiff_probe.h"

#include "engine/images/tiff_file.h"
#include "engine/images/tiff_page.h"

namespace tess::api {

TiffProbe::TiffProbe(const std::string& path) : path_(path) {}

TiffProbe::~TiffProbe() = default;

bool TiffProbe::Read(int page, TiffPageLayout& layout) {
    if (page < 1) return false;
    if (!file_) {
        file_ = tess::engine::TiffFile::Open(path_, page - 1);
        if (!file_) return false;
    }
    // Each page is reached through the file's directory index: one directory read,
    // so a long file costs one walk however its pages are asked for.
    if (!file_->SelectPage(page - 1)) return false;
    TIFF* tif = file_->get();
    const tess::engine::TiffPageInfo info = tess::engine::ReadTiffPageInfo(tif);
    layout = TiffPageLayout{};
    layout.compression = info.compression;
    layout.photometric = info.photometric == 255 ? -1 : info.photometric;
    layout.bitsPerSample = info.bits;
    layout.samplesPerPixel = info.samples;
    // The engine's own plan, so that the choice here and the engine's loader can
    // never disagree about which pages it renders from their stored strips.
    layout.enginePassesThrough =
        tess::engine::PlanTiffPage(info).route == tess::engine::TiffRoute::kPass &&
        tess::engine::TiffDataCoversPage(tif, info, file_->file_size());
    return true;
}

}  // namespace tess::api
