#pragma once
// Texts and watermark images drawn on the open page through the Conversion API,
// as both programs draw them.
#include <cstdint>
#include <functional>
#include <string>

#include "common/failure.h"
#include "jobs/decorations.h"
#include "jobs/page_layout.h"

namespace tess::jobs {

// `text` in Times-Roman at `size` points and `colour` (0x00BBGGRR), at the place
// `place` gives for its measured width and for its height with the depth of its
// descenders (JobTextDepth). False when the text has no size in that font or
// could not be drawn.
bool JobDrawText(int handle, const std::string& text, int size, int colour,
                 const std::function<JobPoint(int w, int h)>& place);

// How far below its baseline the text JobDrawText draws at `size` points may
// reach: the depth of its font's descenders, in whole points rounded up.
int JobTextDepth(int size);

// The first page of the image file `path` in `box`. Its own first page,
// whichever page the page shows: the range set for the page's image would find
// no page 2 in a one-page watermark. A watermark that cannot be drawn does not
// make the page fail: the answer says why it is missing ("it could not be drawn"
// where the Conversion API kept no reason), for the caller to tell; empty when
// it was drawn.
common::Failure JobDrawImageWatermark(int handle, const std::string& path, const JobBox& box);

// ConvSetParam with texts that may be empty.
int JobSetParam(int handle, int code, intptr_t a, intptr_t b, const std::string& s = {},
                const std::string& t = {});

// Sets the box the next image goes into.
void JobSetImageBox(int handle, const JobBox& box);

}  // namespace tess::jobs
