#include "api/tiff_probe.h"

#include "image_readers/tiff_file.h"
#include "image_readers/tiff_page.h"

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
    layout = TiffPageLayout{};
    layout.tags = tess::engine::ReadTiffPageTags(tif);
    const tess::engine::TiffPageTags& info = layout.tags;
    // The engine's own plan, so that the choice here and the engine's loader can
    // never disagree about which pages it renders from their stored strips.
    layout.enginePassesThrough =
        tess::engine::PlanTiffPage(info).route == tess::engine::TiffRoute::kPass &&
        tess::engine::TiffDataCoversPage(tif, info, file_->file_size());
    return true;
}

}  // namespace tess::api
