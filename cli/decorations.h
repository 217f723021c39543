#pragma once
// The size of tessaline-cli's text watermark; where it goes and the pages'
// bookmarks come from jobs/decorations.h.
#include "cli/options.h"
#include "jobs/decorations.h"

namespace tess::cli {

// The text watermark's size: -z when above 0, else 6 points per started 100
// points of page width (at least 6).
inline int CliTextWatermarkSize(const CliOptions& options, int page_w) {
    return options.text_watermark_size > 0 ? options.text_watermark_size
                                           : jobs::JobAutoTextSize(page_w);
}

}  // namespace tess::cli
