#pragma once
// The image box of a page of the batch, in whole points with y measured down from
// the top edge of the page. Page sizes and fitting come from jobs/page_layout.h.
#include "cli/options.h"
#include "jobs/page_layout.h"

namespace tess::cli {

// The image box of one page of W x H points for an image of pw x ph pixels:
// without a fixed page size the page less the margins, the image stretched to it;
// with one, the fitted box centred in the area inside the margins. False when
// nothing can be placed.
bool CliImageBox(const CliOptions& options, int page_w, int page_h, int pw, int ph,
                 jobs::JobBox& box);

}  // namespace tess::cli
