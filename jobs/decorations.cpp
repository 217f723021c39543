#include "jobs/decorations.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "jobs/path_parts.h"

namespace tess::jobs {

namespace {

constexpr int kInset = 3;

int Clamp64(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Never nearer the left or top edge than the inset, never past the right or
// bottom edge; the inset wins on a page too small for the item.
JobPoint HoldInside(JobPoint p, int page_w, int page_h, int w, int h) {
    p.x = std::max(kInset, std::min(p.x, Clamp64(int64_t{page_w} - w)));
    p.y = std::max(kInset, std::min(p.y, Clamp64(int64_t{page_h} - h)));
    return p;
}

std::string Format(const char* pattern, int a, int b, int c) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

}  // namespace

JobPoint JobWatermarkPlace(int position, int page_w, int page_h, int w, int h) {
    if (position < 0 || position > 8) position = 0;
    // Each term is halved on its own: W/2 - w/2, not (W - w)/2.
    const int64_t left = kInset, centre = int64_t{page_w} / 2 - w / 2, right = int64_t{page_w} - w;
    const int64_t top = kInset, middle = int64_t{page_h} / 2 - h / 2, bottom = int64_t{page_h} - h;
    const int64_t xs[3] = {left, centre, right};
    const int64_t ys[3] = {top, middle, bottom};
    return {Clamp64(xs[position % 3]), Clamp64(ys[position / 3])};
}

JobPoint JobTextWatermarkPlace(int position, int page_w, int page_h, int w, int h) {
    // A text position of 0 would mean "where the text position already is" to
    // ConvAddText, so a text never starts at the edge itself.
    return HoldInside(JobWatermarkPlace(position, page_w, page_h, w, h), page_w, page_h, w, h);
}

int JobAutoTextSize(int page_w) {
    return 6 * std::max(1, page_w / 100);
}

JobPoint JobHeaderFooterPlace(bool top, int align, int page_w, int page_h, int tw, int th) {
    JobPoint p;
    switch (align) {
        case 1:
            p.x = Clamp64(int64_t{page_w} / 2 - tw / 2);
            break;
        case 2:
            p.x = Clamp64(int64_t{page_w} - tw);
            break;
        default:
            p.x = kInset;
            break;
    }
    p.y = top ? kInset : Clamp64(int64_t{page_h} - th);
    return HoldInside(p, page_w, page_h, tw, th);
}

std::optional<std::string> JobBookmarkText(int kind, bool first_frame_only, int frame,
                                           int frame_count, const std::string& path,
                                           int page_counter) {
    switch (kind) {
        case 1:
            return std::to_string(int64_t{page_counter} + 1);
        case 2:
        case 3:
        case 4:
            break;
        default:
            return std::nullopt;
    }
    if (first_frame_only && frame != 0) return std::nullopt;
    std::string name = path;
    if (kind != 4) {
        JobPathParts parts = JobSplitPath(path);
        name = kind == 2 ? parts.name : parts.name + parts.extension;
    }
    if (!first_frame_only && frame_count > 1)
        name.append(" ")
            .append(std::to_string(frame + 1))
            .append("/")
            .append(std::to_string(frame_count));
    return name;
}

std::string JobExpandMacros(const std::string& text, const ConvertSettings& s,
                            const platform::LocalTime& utc) {
    const std::pair<std::string_view, std::string> macros[] = {
        {"%Title%", s.title},
        {"%Subject%", s.subject},
        {"%Author%", s.author},
        {"%Keywordes%", s.keywords},
        {"%LocalDate(YY-MM-DD)%", Format("%d-%02d-%02d", utc.year, utc.month, utc.day)},
        {"%LocalDate(DD-MM-YY)%", Format("%02d-%02d-%d", utc.day, utc.month, utc.year)},
        {"%LocalTime%", Format("%02d:%02d:%02d", utc.hour, utc.minute, utc.second)},
    };
    std::string out;
    out.reserve(text.size());
    std::string_view rest = text;
    while (!rest.empty()) {
        bool replaced = false;
        if (rest.front() == '%') {
            for (const auto& [name, value] : macros) {
                if (rest.substr(0, name.size()) == name) {
                    // What a value holds is never looked at again.
                    out += value;
                    rest.remove_prefix(name.size());
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) {
            out += rest.front();
            rest.remove_prefix(1);
        }
    }
    return out;
}

}  // namespace tess::jobs
