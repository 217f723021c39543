#include "cli/page_layout.h"

#include <algorithm>
#include <cstdint>

namespace tess::cli {

int CliPageSideFromPixels(int pixels, int dpi) {
    double side = dpi == 0 ? pixels : 72.0 / dpi * pixels + 0.5;
    // Clamp in double: a huge side must not overflow the conversion to int.
    return static_cast<int>(std::clamp(side, 10.0, 14000.0));
}

bool CliFitBox(int aw, int ah, int pw, int ph, bool stretch, int& bw, int& bh) {
    if (aw < 1 || ah < 1) return false;
    if (stretch) {
        bw = aw;
        bh = ah;
        return true;
    }
    if (pw < 1 || ph < 1) return false;
    double horizontal = static_cast<double>(aw) / pw;
    // The vertical ratio goes through a 32-bit float, and wins a tie.
    double vertical = static_cast<float>(static_cast<double>(ah) / ph);
    double scale = horizontal < vertical ? horizontal : vertical;
    bw = static_cast<int>(pw * scale);
    bh = static_cast<int>(ph * scale);
    return bw >= 1 && bh >= 1;
}

bool CliImageBox(const CliOptions& o, int page_w, int page_h, int pw, int ph, CliBox& box) {
    // 64-bit: margins are not range-checked and may be as large as an int.
    int64_t aw = int64_t{page_w} - o.margin_right - o.margin_left;
    int64_t ah = int64_t{page_h} - o.margin_bottom - o.margin_top;
    if (aw < 1 || ah < 1 || aw > INT32_MAX || ah > INT32_MAX) return false;
    if (pw < 1 || ph < 1) return false;  // an image of unknown size cannot be placed
    if (o.page_width == 0) {
        box = {o.margin_left, o.margin_top, static_cast<int>(aw), static_cast<int>(ah)};
        return true;
    }
    int bw = 0, bh = 0;
    if (!CliFitBox(static_cast<int>(aw), static_cast<int>(ah), pw, ph, o.stretch, bw, bh))
        return false;
    auto to_int = [](int64_t v) {
        return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    box = {to_int(o.margin_left + (aw - bw) / 2), to_int(o.margin_top + (ah - bh) / 2), bw, bh};
    return true;
}

}  // namespace tess::cli
