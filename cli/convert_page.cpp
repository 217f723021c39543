#include "cli/convert_page.h"

#include <cstdint>

#include "api/conv.h"
#include "cli/decorations.h"
#include "jobs/api_backend.h"
#include "platform/files.h"

namespace tess::cli {

namespace {

int SetParam(int handle, int code, intptr_t a, intptr_t b, const std::string& s = {},
             const std::string& t = {}) {
    return ConvSetParam(handle, code, a, b, s.c_str(), t.c_str());
}

void SetImageBox(int handle, int x, int y, int w, int h) {
    SetParam(handle, CONV_IMAGE_BOX, x, y, std::to_string(w), std::to_string(h));
}

bool AddTextWatermark(int handle, const CliOptions& o, int page_w, int page_h) {
    if (o.text_watermark.empty()) return true;
    // 100 is Times-Roman, one of the standard fonts.
    SetParam(handle, CONV_TEXT_FONT, 100, CliTextWatermarkSize(o, page_w));
    // argv's UTF-8 goes to the API as it is; the API sets it in the font's encoding.
    std::string text = o.text_watermark;
    int w = ConvGetInfo(handle, CONV_INFO_TEXT_WIDTH, 0, 0, text.data(), nullptr);
    int h = ConvGetInfo(handle, CONV_INFO_TEXT_HEIGHT, 0, 0, text.data(), nullptr);
    if (w < 1 || h < 1) return false;
    const CliPoint at = CliTextWatermarkPlace(o.text_watermark_position, page_w, page_h, w, h);
    return ConvAddText(handle, at.x, at.y, text.c_str(), 0) == 1;
}

void AddImageWatermark(int handle, const CliOptions& o, int page_w, int page_h, int w, int h) {
    if (w < 1 || h < 1) return;
    CliPoint at = CliWatermarkPlace(o.image_watermark_position, page_w, page_h, w, h);
    // Its own first page, whichever page of the input this is: the range set for
    // the page's image would find no page 2 in a one-page watermark.
    SetParam(handle, CONV_IMAGE_PAGE_RANGE, 1, 1);
    SetImageBox(handle, at.x, at.y, w, h);
    // A watermark that cannot be drawn does not make the page fail.
    ConvAddImageFile(handle, o.image_watermark.c_str());
}

}  // namespace

bool CliPagePixelSize(const std::string& path, int page, int& pw, int& ph) {
    return jobs::JobFramePixelSize(path, page, pw, ph);
}

bool CliImageWatermarkSize(const CliOptions& o, int& w, int& h) {
    w = h = 0;
    if (o.image_watermark.empty()) return false;
    // Only a regular file: opening a FIFO or a device named here would block the
    // run or read something that is no image.
    if (!platform::IsRegularFile(o.image_watermark)) return false;
    if (o.image_watermark_width >= 1 && o.image_watermark_height >= 1) {
        w = o.image_watermark_width;
        h = o.image_watermark_height;
        return true;
    }
    return CliPagePixelSize(o.image_watermark, 1, w, h);
}

CliPageResult CliConvertPage(int handle, const CliOptions& o, const std::string& input_path,
                             const CliPage& page, int page_counter, int watermark_w,
                             int watermark_h) {
    CliPageResult result;
    SetParam(handle, CONV_PAGE, page.width, page.height);
    if (auto mark = CliBookmarkText(o, page.index, page.count, input_path, page_counter))
        SetParam(handle, CONV_BOOKMARK, 0, 0, *mark);
    SetImageBox(handle, page.box.x, page.box.y, page.box.width, page.box.height);
    SetParam(handle, CONV_IMAGE_PAGE_RANGE, page.index + 1, 1);
    result.image = ConvAddImageFile(handle, input_path.c_str());
    result.decorations = AddTextWatermark(handle, o, page.width, page.height);
    AddImageWatermark(handle, o, page.width, page.height, watermark_w, watermark_h);
    SetParam(handle, CONV_PAGE, 0, 0);
    return result;
}

}  // namespace tess::cli
