#include "cli/convert_page.h"

#include <cstdint>

#include "api/conv.h"
#include "cli/decorations.h"
#include "jobs/api_backend.h"
#include "jobs/decorations.h"
#include "jobs/failure.h"
#include "jobs/page_marks.h"
#include "platform/files.h"

namespace tess::cli {

namespace {

bool AddTextWatermark(int handle, const CliOptions& o, int page_w, int page_h) {
    if (o.text_watermark.empty()) return true;
    return jobs::JobDrawText(
        handle, o.text_watermark, CliTextWatermarkSize(o, page_w), 0, [&](int w, int h) {
            return jobs::JobTextWatermarkPlace(o.text_watermark_position, page_w, page_h, w, h);
        });
}

// Draws the image watermark; why it is missing, or nothing.
common::Failure AddImageWatermark(int handle, const CliOptions& o, int page_w, int page_h, int w,
                                  int h) {
    if (w < 1 || h < 1) return {};
    const jobs::JobPoint at =
        jobs::JobWatermarkPlace(o.image_watermark_position, page_w, page_h, w, h);
    return jobs::JobDrawImageWatermark(handle, o.image_watermark, {at.x, at.y, w, h});
}

}  // namespace

bool CliImageWatermarkSize(const CliOptions& o, int& w, int& h, common::Failure* why) {
    w = h = 0;
    if (why) *why = {};
    if (o.image_watermark.empty()) return false;
    // Only a regular file: opening a FIFO or a device named here would block the
    // run or read something that is no image.
    if (std::string unreadable = platform::FileReadFailure(o.image_watermark);
        !unreadable.empty()) {
        if (why) why->cause = unreadable;
        return false;
    }
    if (o.image_watermark_width >= 1 && o.image_watermark_height >= 1) {
        w = o.image_watermark_width;
        h = o.image_watermark_height;
        return true;
    }
    if (jobs::JobFramePixelSize(o.image_watermark, 1, w, h)) return true;
    if (why) {
        *why = jobs::JobLastApiFailure();
        if (why->empty()) why->cause = "its pixel size cannot be read";
    }
    return false;
}

CliPageResult CliConvertPage(int handle, const CliOptions& o, const std::string& input_path,
                             const CliPage& page, int page_counter, int watermark_w,
                             int watermark_h) {
    CliPageResult result;
    jobs::JobSetParam(handle, CONV_PAGE, page.width, page.height);
    if (auto mark = jobs::JobBookmarkText(o.bookmark_kind, o.bookmark_first_page_only, page.index,
                                          page.count, input_path, page_counter))
        jobs::JobSetParam(handle, CONV_BOOKMARK, 0, 0, *mark);
    jobs::JobSetImageBox(handle, page.box);
    jobs::JobSetParam(handle, CONV_IMAGE_PAGE_RANGE, page.index + 1, 1);
    result.image = ConvAddImageFile(handle, input_path.c_str());
    if (result.image != 1) {
        result.failure = jobs::JobLastApiFailure();
        if (result.failure.empty()) result.failure.cause = "the image could not be placed";
        ConvDiscardPage(handle);
        return result;
    }
    result.decorations = AddTextWatermark(handle, o, page.width, page.height);
    if (!result.decorations && result.failure.empty())
        result.failure.cause = "the text watermark could not be drawn (no font for it)";
    result.watermark =
        AddImageWatermark(handle, o, page.width, page.height, watermark_w, watermark_h);
    jobs::JobSetParam(handle, CONV_PAGE, 0, 0);
    return result;
}

}  // namespace tess::cli
