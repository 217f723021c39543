#pragma once
// The image box of a page of the batch, in whole points with y measured down from
// the top edge of the page. Page sizes and fitting come from jobs/page_layout.h.
#include "cli/options.h"
#include "jobs/page_layout.h"

namespace tess::cli {

// Why a page got no image box.
enum class CliNoBox {
    kNoRoom,   // the margins leave no room on the page
    kNoSize,   // the image's pixel size is unknown
    kTooThin,  // fitted to the page, the image is less than a point on a side
};

// The image box of one page of W x H points for an image of pw x ph pixels:
// without a fixed page size the page less the margins, the image stretched to it;
// with one, the fitted box centred in the area inside the margins. False when
// nothing can be placed, with why in `why` when given.
bool CliImageBox(const CliOptions& options, int page_w, int page_h, int pw, int ph,
                 jobs::JobBox& box, CliNoBox* why = nullptr);

}  // namespace tess::cli
