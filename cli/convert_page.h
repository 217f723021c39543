#pragma once
// One output page through the Conversion API: the page, its bookmark, its image
// and the watermarks.
#include <string>

#include "cli/options.h"
#include "cli/page_layout.h"
#include "common/failure.h"

namespace tess::cli {

// The image watermark's size in points: -[ and -] when both are at least 1,
// else the file's own pixel size. False when there is no image watermark or its
// file cannot be read; `why`, when given, then says why (empty for none asked).
bool CliImageWatermarkSize(const CliOptions& options, int& w, int& h,
                           common::Failure* why = nullptr);

struct CliPage {
    int width = 0, height = 0;  // points
    jobs::JobBox box;           // where the image goes
    int index = 0;              // page of the input, from 0
    int count = 0;              // pages of the input
};

struct CliPageResult {
    int image = 0;            // ConvAddImageFile's result for the page's image
    bool decorations = true;  // false when a watermark the user asked for is missing
    common::Failure failure;  // why the page is not complete; empty when it is
    // Why the image watermark is missing from the page; it does not make the page
    // incomplete.
    common::Failure watermark;
    bool complete() const { return image == 1 && decorations; }
};

// Begins the page on `handle`, adds its bookmark, places page.index + 1 of
// `input_path` in the box, adds the watermarks and ends the page. A page whose
// image could not be placed is discarded, not written blank.
// `watermark_w` x `watermark_h` is the image watermark's size (0 for none).
CliPageResult CliConvertPage(int handle, const CliOptions& options, const std::string& input_path,
                             const CliPage& page, int page_counter, int watermark_w,
                             int watermark_h);

}  // namespace tess::cli
