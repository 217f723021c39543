#include "jobs/page_layout.h"

#include <algorithm>
#include <cstdint>

namespace tess::jobs {

namespace {

int ClampInt(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// A side in points, unrounded: one point per pixel without a resolution.
double SideInPoints(int pixels, int dpi) {
    return dpi <= 0 ? pixels : 72.0 / dpi * pixels;
}

// Rounded (one point per pixel stays exact) and held to the limits, in double: a
// huge side must not overflow the conversion to int.
int HeldSide(double side, JobSideLimits limits) {
    return static_cast<int>(std::clamp(side + 0.5, double(limits.min), double(limits.max)));
}

}  // namespace

int JobPageSideFromPixels(int pixels, int dpi, JobSideLimits limits) {
    return HeldSide(SideInPoints(pixels, dpi), limits);
}

JobBox JobPageSizeFromPixels(int pw, int ph, int xdpi, int ydpi, JobSideLimits limits) {
    double w = SideInPoints(pw, xdpi), h = SideInPoints(ph, ydpi);
    if (w > 0 && h > 0) {
        const double lo = limits.min, hi = limits.max;
        // Shrinking for the longer limit wins over growing for the shorter one.
        const double down = std::min(hi / w, hi / h);
        const double up = std::max(lo / w, lo / h);
        const double factor = down < 1 ? down : up > 1 ? std::min(up, down) : 1;
        w *= factor;
        h *= factor;
    }
    return JobBox{0, 0, HeldSide(w, limits), HeldSide(h, limits)};
}

bool JobFitBox(int aw, int ah, int pw, int ph, bool stretch, int& bw, int& bh) {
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

std::optional<JobBox> JobPaperSize(int page_size, int custom_w, int custom_h) {
    switch (page_size) {
        case 1:
            return JobBox{0, 0, 842, 1191};
        case 2:
            return JobBox{0, 0, 595, 842};
        case 3:
            return JobBox{0, 0, 420, 595};
        case 4:
            return JobBox{0, 0, 403, 729};
        case 5:
            return JobBox{0, 0, 612, 792};
        case 6:
            return JobBox{0, 0, 612, 1008};
        case 7:
            if (custom_w == 0 || custom_h == 0) return JobBox{0, 0, 612, 792};
            return JobBox{0, 0, std::clamp(custom_w, kJobDialogSides.min, kJobDialogSides.max),
                          std::clamp(custom_h, kJobDialogSides.min, kJobDialogSides.max)};
        default:
            return std::nullopt;
    }
}

std::optional<JobBox> JobContentBox(int page_w, int page_h, int top, int left, int right,
                                    int bottom) {
    if (top < 0 || left < 0 || right < 0 || bottom < 0) return std::nullopt;
    // 64-bit: margins come from a settings file and may be as large as an int.
    int64_t cw = int64_t{page_w} - right - left;
    int64_t ch = int64_t{page_h} - bottom - top;
    if (cw < 1 || ch < 1) return std::nullopt;
    return JobBox{left, top, ClampInt(cw), ClampInt(ch)};
}

JobGrid JobGridFor(int layout, int order) {
    JobGrid g;
    g.by_columns = order == 1;
    switch (layout) {
        case 2:
            g.columns = g.by_columns ? 1 : 2;
            g.rows = g.by_columns ? 2 : 1;
            break;
        case 4:
            g.columns = g.rows = 2;
            break;
        case 6:
            g.columns = g.by_columns ? 2 : 3;
            g.rows = g.by_columns ? 3 : 2;
            break;
        case 9:
            g.columns = g.rows = 3;
            break;
        case 16:
            g.columns = g.rows = 4;
            break;
        default:
            // Any other value is one image per page: a count of 0 would divide
            // by zero, and a count without a grid has no cells to fill.
            layout = 1;
            break;
    }
    g.layout = layout;
    return g;
}

JobBox JobCellBox(const JobGrid& grid, const JobBox& content, int k) {
    k %= grid.layout;
    if (k < 0) k += grid.layout;
    int column = grid.by_columns ? k / grid.rows : k % grid.columns;
    int row = grid.by_columns ? k % grid.rows : k / grid.columns;
    int cw = content.width / grid.columns, ch = content.height / grid.rows;
    return {ClampInt(int64_t{content.x} + int64_t{column} * cw),
            ClampInt(int64_t{content.y} + int64_t{row} * ch), cw, ch};
}

std::optional<JobBox> JobPlaceInCell(const JobBox& cell, int pw, int ph, bool stretch) {
    if (pw < 1 || ph < 1) return std::nullopt;  // an image of unknown size cannot be placed
    int bw = 0, bh = 0;
    if (!JobFitBox(cell.width, cell.height, pw, ph, stretch, bw, bh)) return std::nullopt;
    return JobBox{ClampInt(cell.x + (int64_t{cell.width} - bw) / 2),
                  ClampInt(cell.y + (int64_t{cell.height} - bh) / 2), bw, bh};
}

std::vector<JobLine> JobBorderLines(const JobGrid& grid, const JobBox& c) {
    std::vector<JobLine> lines;
    if (grid.layout == 1 || c.width < 1 || c.height < 1) return lines;
    const int x0 = c.x, y0 = c.y, x1 = c.x + c.width, y1 = c.y + c.height;
    lines.push_back({x0, y0, x1, y0});  // top
    lines.push_back({x0, y0, x0, y1});  // left
    lines.push_back({x0, y1, x1, y1});  // bottom
    lines.push_back({x1, y0, x1, y1});  // right
    auto vertical = [&](int x) { lines.push_back({x, y0, x, y1}); };
    auto horizontal = [&](int y) { lines.push_back({x0, y, x1, y}); };
    const int cw = c.width, ch = c.height;
    switch (grid.layout) {
        case 2:
            if (grid.by_columns)
                horizontal(y0 + ch / 2);
            else
                vertical(x0 + cw / 2);
            break;
        case 4:
            vertical(x0 + cw / 2);
            horizontal(y0 + ch / 2);
            break;
        case 6:
            if (grid.by_columns) {
                vertical(x0 + cw / 2);
                horizontal(y0 + ch / 3);
                horizontal(y0 + (ch / 3) * 2);
            } else {
                vertical(x0 + cw / 3);
                vertical(x0 + (cw / 3) * 2);
                horizontal(y0 + ch / 2);
            }
            break;
        case 9:
            for (int i = 1; i <= 2; ++i) {
                vertical(x0 + i * (cw / 3));
                horizontal(y0 + i * (ch / 3));
            }
            break;
        case 16:
            for (int i = 1; i <= 3; ++i) {
                vertical(x0 + i * (cw / 4));
                horizontal(y0 + i * (ch / 4));
            }
            break;
        default:
            break;
    }
    return lines;
}

int JobBorderWidth(int page_w) {
    return std::max(1, page_w / 200);
}

}  // namespace tess::jobs
