#include "cli/decorations.h"

#include <algorithm>
#include <cstdint>

namespace tess::cli {

namespace {

constexpr int kInset = 3;

int Clamp64(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

CliPoint CliWatermarkPlace(int position, int page_w, int page_h, int w, int h) {
    if (position < 0 || position > 8) position = 0;
    // Each term is halved on its own: W/2 - w/2, not (W - w)/2.
    const int64_t left = 3, centre = int64_t{page_w} / 2 - w / 2, right = int64_t{page_w} - w;
    const int64_t top = 3, middle = int64_t{page_h} / 2 - h / 2, bottom = int64_t{page_h} - h;
    const int64_t xs[3] = {left, centre, right};
    const int64_t ys[3] = {top, middle, bottom};
    return {Clamp64(xs[position % 3]), Clamp64(ys[position / 3])};
}

CliPoint CliTextWatermarkPlace(int position, int page_w, int page_h, int w, int h) {
    // Never nearer the edge than the 3-point inset: a text position of 0 would
    // mean "where the text position already is" to ConvAddText.
    CliPoint p = CliWatermarkPlace(position, page_w, page_h, w, h);
    p.x = std::max(kInset, std::min(p.x, Clamp64(int64_t{page_w} - w)));
    p.y = std::max(kInset, std::min(p.y, Clamp64(int64_t{page_h} - h)));
    return p;
}

int CliTextWatermarkSize(const CliOptions& options, int page_w) {
    if (options.text_watermark_size > 0) return options.text_watermark_size;
    return 6 * std::max(1, page_w / 100);
}

std::optional<std::string> CliBookmarkText(const CliOptions& options, int page_index,
                                           int page_count, const std::string& input_path,
                                           int page_counter) {
    switch (options.bookmark_kind) {
        case 1:
            return std::to_string(int64_t{page_counter} + 1);
        case 2:
        case 3:
        case 4:
            break;
        default:
            return std::nullopt;
    }
    if (options.bookmark_first_page_only && page_index != 0) return std::nullopt;
    std::string name = input_path;
    if (options.bookmark_kind != 4) {
        size_t slash = name.rfind('/');
        if (slash != std::string::npos) name = name.substr(slash + 1);
        size_t dot = name.rfind('.');
        if (options.bookmark_kind == 2 && dot != std::string::npos && dot > 0)
            name = name.substr(0, dot);
    }
    if (!options.bookmark_first_page_only && page_count > 1)
        name.append(" ")
            .append(std::to_string(page_index + 1))
            .append("/")
            .append(std::to_string(page_count));
    return name;
}

}  // namespace tess::cli
