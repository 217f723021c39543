// Fitting a completed text line, and the fit it shares with the traced strips of
// stacked blocks: the line is cut into segments at wide gaps, boxes of unusual size
// are left out, and the slope through the centres of the remaining boxes gives the
// segment's angle.
#include <cmath>

#include "imaging/deskew/skew_context.h"

namespace tess::imaging::deskew {

namespace {

constexpr double kHalfPi = 1.5707963267948966;

}  // namespace

void FitPart(SkewContext& ctx, const std::vector<SkewBox>& boxes, size_t from, size_t to,
             Along along) {
    const bool line = along == Along::kLine;
    // A line runs across the columns, a strip down the rows: a box's size across the
    // run is its height in a line and its width in a strip, its length the other one.
    auto across = [line](const SkewBox& b) { return line ? b.height() : b.width(); };
    auto length = [line](const SkewBox& b) { return line ? b.width() : b.height(); };
    const BoxStats s = MeasureBoxes(boxes, from, to, along);
    const int meanAcross = line ? s.height : s.width, meanLength = line ? s.width : s.height;
    // A line's boxes are held to their length only where they stand apart (an
    // average gap above 1): tight text gives boxes of any width. A strip's pieces
    // always are.
    const bool byLength = !line || s.gap > 1;
    std::vector<SkewBox> part(boxes.begin() + static_cast<std::ptrdiff_t>(from),
                              boxes.begin() + static_cast<std::ptrdiff_t>(to));
    std::vector<bool> excluded(part.size(), false);
    int kept = 0;
    for (size_t i = 0; i < part.size(); ++i) {
        const SkewBox& b = part[i];
        excluded[i] = across(b) < 4 * meanAcross / 5 || across(b) > meanAcross * 3 / 2 ||
                      (byLength && length(b) < 4 * meanLength / 5);
        if (!excluded[i]) ++kept;
    }
    if (!(kept > 11 || kept >= 4 * s.n / 5)) return;
    if (line) ctx.lineFitted = true;
    // One box alone (a rule, a merged line, a long piece under a cell) has no slope:
    // fitted, it would count as a vertical line, throwing a line's estimate out of
    // range and pulling a strip's towards none.
    if (kept < 2) return;
    const double angle = FittedAngle(part, excluded);
    if (angle == 0) return;
    double skew = angle;
    if (!line) {
        // A strip's skew is its angle against the vertical.
        skew = angle > 0 ? angle - kHalfPi : angle + kHalfPi;
        ctx.stripFitted = true;
    }
    ctx.Contribute(skew, s.gap < 2 && meanAcross < 12);
}

double FittedAngle(const std::vector<SkewBox>& boxes, const std::vector<bool>& excluded) {
    // The slope of all the centres together. A mean of the running slopes taken
    // after each centre would be ruled by the first few neighbouring letters, where
    // one pixel of difference over a letter's width reads as a large slope: it
    // turned straight pages by more than half a degree.
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int n = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (excluded[i]) continue;
        const double x = (boxes[i].x0 + boxes[i].x1) / 2;  // integer halves
        const double y = (boxes[i].y0 + boxes[i].y1) / 2;
        ++n;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double num = n * sxy - sx * sy;
    const double den = n * sxx - sx * sx;
    if (den == 0) return 1.5707964;
    return std::atan(num / den);
}

BoxStats MeasureBoxes(const std::vector<SkewBox>& boxes, size_t from, size_t to, Along along) {
    BoxStats s;
    s.n = static_cast<int>(to - from);
    if (s.n <= 0) return s;
    long long w = 0, h = 0, g = 0;
    for (size_t i = from; i < to; ++i) {
        w += boxes[i].width();
        h += boxes[i].height();
        if (i > from)
            g += along == Along::kLine ? boxes[i].x0 - boxes[i - 1].x1 - 1
                                       : boxes[i].y0 - boxes[i - 1].y1 - 1;
    }
    s.width = static_cast<int>(w / s.n);
    s.height = static_cast<int>(h / s.n);
    s.gap = s.n > 1 ? static_cast<int>(g / (s.n - 1)) : 0;
    s.span = along == Along::kLine ? boxes[to - 1].x1 - boxes[from].x0 + 1
                                   : boxes[to - 1].y1 - boxes[from].y0 + 1;
    return s;
}

void FitLine(SkewContext& ctx, const std::vector<SkewBox>& line) {
    if (ctx.stripFitted || line.empty()) return;
    const BoxStats s = MeasureBoxes(line, 0, line.size(), Along::kLine);
    if (!(s.height < 3 * s.width || s.gap > 1)) return;
    if (!((s.span >= 12 * s.height && s.n > 1) || (s.span > 35 && s.n > 11))) return;
    ForEachPart(ctx, line, Along::kLine, 2 * s.width, [&](size_t from, size_t to) {
        const BoxStats seg = MeasureBoxes(line, from, to, Along::kLine);
        if (seg.n > 11 || seg.span >= 12 * seg.height) FitPart(ctx, line, from, to, Along::kLine);
    });
}

}  // namespace tess::imaging::deskew
