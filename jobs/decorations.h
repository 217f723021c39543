#pragma once
// Where watermarks, headers and footers go on a page, the page bookmarks' texts
// and the macros of header and footer texts. Nothing here calls the Conversion
// API.
#include <optional>
#include <string>

#include "jobs/convert_settings.h"
#include "platform/local_time.h"

namespace tess::jobs {

struct JobPoint {
    int x = 0, y = 0;
};

// The top-left corner of an item w x h on a page W x H at one of the nine
// positions (0 top left, 1 top centre, 2 top right, 3 centre left, 4 centre, 5
// centre right, 6 bottom left, 7 bottom centre, 8 bottom right; others count as
// 0). The left and top insets are 3 points; the right and bottom edges have none.
JobPoint JobWatermarkPlace(int position, int page_w, int page_h, int w, int h);

// As JobWatermarkPlace, then held inside the page, so a text wider or taller than
// the page starts at the 3-point inset instead of off the page.
JobPoint JobTextWatermarkPlace(int position, int page_w, int page_h, int w, int h);

// The font size of automatic texts on a page W points wide (the dialog's header
// and footer, the command line's text watermark without -z): 6 points per whole
// 100 points of width, at least 6.
int JobAutoTextSize(int page_w);

// Where a header (`top`) or footer text tw x th goes on a page W x H, th being
// the text's height with the depth of its descenders: `align` 0 left (x 3), 1
// centred, 2 right; top at y 3, bottom at H - th, so that the last line's
// descenders end on the page's bottom edge. Held inside the page like a text
// watermark.
JobPoint JobHeaderFooterPlace(bool top, int align, int page_w, int page_h, int tw, int th);

// The bookmark of frame `frame` of `frame_count` of `path`, or none for it.
// `kind` 1: the running page counter + 1; 2: the file name without its extension;
// 3: with it; 4: the full path; anything else none. Names get " j/n" on inputs of
// several frames, or, with `first_frame_only`, only the first frame gets one.
std::optional<std::string> JobBookmarkText(int kind, bool first_frame_only, int frame,
                                           int frame_count, const std::string& path,
                                           int page_counter);

// The header and footer macros replaced in one pass from left to right, so a
// value that holds a macro's name is never expanded again: "%Title%",
// "%Subject%", "%Author%", "%Keywordes%" from the settings' document
// information; "%LocalDate(YY-MM-DD)%" (2014-09-15), "%LocalDate(DD-MM-YY)%"
// (15-09-2014) and "%LocalTime%" (09:05:07) from `utc`, the time of the call in
// UTC (platform::ToUtc).
std::string JobExpandMacros(const std::string& text, const ConvertSettings& settings,
                            const platform::LocalTime& utc);

}  // namespace tess::jobs
