#pragma once
// Page geometry of the batch, in whole points with y measured down from the top
// edge of the page.
#include "cli/options.h"
#include "jobs/page_layout.h"

namespace tess::cli {

using CliBox = jobs::JobBox;

// One side of a page sized from its image: one point per pixel without a
// resolution, else pixels at `dpi`, rounded; held to 10..14000 points.
inline int CliPageSideFromPixels(int pixels, int dpi) {
    return jobs::JobPageSideFromPixels(pixels, dpi, jobs::kJobCliSides);
}

// Both sides of a page sized from an image of pw x ph pixels, held to 10..14000
// points by one factor, so the page keeps the image's proportions.
inline CliBox CliPageSizeFromPixels(int pw, int ph, int xdpi, int ydpi) {
    return jobs::JobPageSizeFromPixels(pw, ph, xdpi, ydpi, jobs::kJobCliSides);
}

// The box for an image of pw x ph pixels in an area of aw x ah points: the whole
// area with `stretch`, else the largest box of the image's proportions. False
// when the image's size is unknown (0) or the area is empty: nothing can be placed.
inline bool CliFitBox(int aw, int ah, int pw, int ph, bool stretch, int& bw, int& bh) {
    return jobs::JobFitBox(aw, ah, pw, ph, stretch, bw, bh);
}

// The image box of one page of W x H points for an image of pw x ph pixels:
// without a fixed page size the page less the margins, the image stretched to it;
// with one, the fitted box centred in the area inside the margins. False when
// nothing can be placed.
bool CliImageBox(const CliOptions& options, int page_w, int page_h, int pw, int ph, CliBox& box);

}  // namespace tess::cli
