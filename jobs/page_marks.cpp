#include "jobs/page_marks.h"

#include <algorithm>

#include "api/conv.h"
#include "jobs/failure.h"

namespace tess::jobs {

namespace {

// 100 is Times-Roman, one of the standard fonts.
constexpr int kTimesRoman = 100;
// Its deepest descenders ("g", and the bottom of its bounding box) reach 218
// thousandths of the size below the baseline.
constexpr int64_t kTimesRomanDepth = 218;

}  // namespace

bool JobDrawText(int handle, const std::string& text, int size, int colour,
                 const std::function<JobPoint(int w, int h)>& place) {
    JobSetParam(handle, CONV_TEXT_FONT, kTimesRoman, size);
    // UTF-8 goes to the API as it is; the API sets it in the font's encoding.
    std::string copy = text;
    const int w = ConvGetInfo(handle, CONV_INFO_TEXT_WIDTH, 0, 0, copy.data(), nullptr);
    const int h = ConvGetInfo(handle, CONV_INFO_TEXT_HEIGHT, 0, 0, copy.data(), nullptr);
    if (w < 1 || h < 1) return false;
    // The text's height is its size above the baseline; its box also takes in the
    // descenders below, so that a text placed at the bottom edge stays whole. The
    // width is whole points cut down: the line reaches up to a point past it, which
    // a text at the right edge would lose, so the box is a point wider.
    const JobPoint at = place(w + 1, h + JobTextDepth(size));
    return ConvAddText(handle, at.x, at.y, text.c_str(), colour) == 1;
}

int JobTextDepth(int size) {
    return static_cast<int>((std::max<int64_t>(0, size) * kTimesRomanDepth + 999) / 1000);
}

int JobSetParam(int handle, int code, intptr_t a, intptr_t b, const std::string& s,
                const std::string& t) {
    return ConvSetParam(handle, code, a, b, s.c_str(), t.c_str());
}

void JobSetImageBox(int handle, const JobBox& box) {
    JobSetParam(handle, CONV_IMAGE_BOX, box.x, box.y, std::to_string(box.width),
                std::to_string(box.height));
}

common::Failure JobDrawImageWatermark(int handle, const std::string& path, const JobBox& box) {
    JobSetParam(handle, CONV_IMAGE_PAGE_RANGE, 1, 1);
    JobSetImageBox(handle, box);
    if (ConvAddImageFile(handle, path.c_str()) == 1) return {};
    common::Failure why = JobLastApiFailure();
    if (why.empty()) why.cause = "it could not be drawn";
    return why;
}

}  // namespace tess::jobs
