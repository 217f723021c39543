#include "api/tiff_probe.h"

#include "image_readers/tiff_file.h"
#include "image_readers/tiff_keep.h"
#include "image_readers/tiff_page.h"

namespace tess::api {

TiffProbe::TiffProbe(const std::string& path) : path_(path) {}

bool TiffProbe::Read(int page, TiffPageLayout& layout) {
    if (page < 1) return false;
    // The handle goes back to the keep before the engine's loader asks for the same
    // page, so that the page's directory is read once for both.
    tess::image_readers::BorrowedTiffFile file =
        tess::image_readers::BorrowTiffFile(path_, page - 1);
    if (!file) return false;
    TIFF* tif = file->get();
    layout = TiffPageLayout{};
    layout.tags = tess::image_readers::ReadTiffPageTags(tif);
    const tess::image_readers::TiffPageTags& info = layout.tags;
    // The engine's own plan, so that the choice here and the engine's loader can
    // never disagree about which pages it renders from their stored strips.
    // A page stored in another orientation than it stands is decoded and turned: its
    // stored strips would show it mirrored or on its side.
    layout.enginePassesThrough =
        info.upright() &&
        tess::image_readers::PlanTiffPage(info).route == tess::image_readers::TiffRoute::kPass &&
        tess::image_readers::TiffDataCoversPage(tif, info, file->file_size());
    return true;
}

}  // namespace tess::api
