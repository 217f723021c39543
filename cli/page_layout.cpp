#include "cli/page_layout.h"

#include <cstdint>

namespace tess::cli {

bool CliImageBox(const CliOptions& o, int page_w, int page_h, int pw, int ph, jobs::JobBox& box,
                 CliNoBox* why) {
    auto refuse = [why](CliNoBox cause) {
        if (why) *why = cause;
        return false;
    };
    // 64-bit: margins are not range-checked and may be as large as an int.
    int64_t aw = int64_t{page_w} - o.margin_right - o.margin_left;
    int64_t ah = int64_t{page_h} - o.margin_bottom - o.margin_top;
    if (aw < 1 || ah < 1 || aw > INT32_MAX || ah > INT32_MAX) return refuse(CliNoBox::kNoRoom);
    // An image of unknown size cannot be placed.
    if (pw < 1 || ph < 1) return refuse(CliNoBox::kNoSize);
    const jobs::JobBox area{o.margin_left, o.margin_top, static_cast<int>(aw),
                            static_cast<int>(ah)};
    if (o.page_width == 0) {
        box = area;
        return true;
    }
    auto placed = jobs::JobPlaceInCell(area, pw, ph, o.stretch);
    if (!placed) return refuse(CliNoBox::kTooThin);
    box = *placed;
    return true;
}

}  // namespace tess::cli
