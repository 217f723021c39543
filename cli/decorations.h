#pragma once
// Where watermarks go on a page, and the text of each page's bookmark.
#include <optional>
#include <string>

#include "cli/options.h"
#include "jobs/decorations.h"

namespace tess::cli {

using CliPoint = jobs::JobPoint;

// The top-left corner of an item w x h on a page W x H at one of the nine
// positions (0 top left ... 8 bottom right; others count as 0). The left and top
// insets are 3 points; the right and bottom edges have none.
inline CliPoint CliWatermarkPlace(int position, int page_w, int page_h, int w, int h) {
    return jobs::JobWatermarkPlace(position, page_w, page_h, w, h);
}

// As CliWatermarkPlace, then held inside the page, so a text wider or taller than
// the page starts at the 3-point inset instead of off the page.
inline CliPoint CliTextWatermarkPlace(int position, int page_w, int page_h, int w, int h) {
    return jobs::JobTextWatermarkPlace(position, page_w, page_h, w, h);
}

// The text watermark's size: -z when above 0, else 6 points per started 100
// points of page width (at least 6).
inline int CliTextWatermarkSize(const CliOptions& options, int page_w) {
    return options.text_watermark_size > 0 ? options.text_watermark_size
                                           : jobs::JobAutoTextSize(page_w);
}

// The bookmark of page j of n of `input_path`, or none for this page.
// Kind 1: the running page counter + 1; 2: the file name without its extension;
// 3: with it; 4: the full path. Names get " j/n" on multi-page inputs, or only the
// first page gets one with -e.
inline std::optional<std::string> CliBookmarkText(const CliOptions& options, int page_index,
                                                  int page_count, const std::string& input_path,
                                                  int page_counter) {
    return jobs::JobBookmarkText(options.bookmark_kind, options.bookmark_first_page_only,
                                 page_index, page_count, input_path, page_counter);
}

}  // namespace tess::cli
