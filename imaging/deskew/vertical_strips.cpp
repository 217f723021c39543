// Pages without usable text lines (forms, tables) still show their skew in blocks
// stacked vertically: cells of a column. When a new box sits under a line box like
// the next cell of the same column, every box of the line is traced downwards and
// the strip of pieces found under it is fitted; its angle against the vertical is
// the skew.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "imaging/deskew/skew_context.h"

namespace tess::imaging::deskew {

namespace {

// The horizontal spacing of line box `i`: to the next box, else to the previous one
// (16 for the first box of the line).
bool SpacingOf(const std::vector<SkewBox>& line, size_t i, int& spacing) {
    const SkewBox& box = line[i];
    auto suits = [&](int s) { return s >= 10 && s < box.width() * 3 / 2; };
    if (i + 1 < line.size()) {
        spacing = line[i + 1].x0 - box.x1 - 1;
        if (suits(spacing)) return true;
    }
    spacing = i > 0 ? box.x0 - line[i - 1].x1 - 1 : 16;
    return suits(spacing);
}

// Columns with ink in row y between wl and wr: false when there are none.
bool InkSpan(const SkewContext& ctx, int y, int wl, int wr, int& lo, int& hi) {
    lo = wr + 1;
    hi = wl - 1;
    for (int x = wl; x <= wr; ++x) {
        if (!ctx.Ink(x, y)) continue;
        if (x < lo) lo = x;
        hi = x;
    }
    return hi >= lo;
}

// Least-squares slope of the window's centre column against the row.
double Drift(const std::vector<double>& rows, const std::vector<double>& centres) {
    const double n = static_cast<double>(rows.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        sx += rows[i];
        sy += centres[i];
        sxx += rows[i] * rows[i];
        sxy += rows[i] * centres[i];
    }
    const double den = n * sxx - sx * sx;
    return den == 0 ? 0 : (n * sxy - sx * sy) / den;
}

// Follows the ink under `box` down to the end of the area. False when the trace
// leaves the area or stops moving.
bool Trace(const SkewContext& ctx, const SkewBox& box, std::vector<SkewBox>& pieces) {
    pieces.assign(1, box);
    int wl = box.x0 - 6, wr = box.x1 + 6;
    double drift = 0;
    int widthAtDrift = wr - wl + 1;
    std::vector<double> rows{(box.y0 + box.y1) / 2.0}, centres{(wl + wr) / 2.0};
    int still = 0;
    int y = box.y1 + 1;
    for (;;) {
        if (wl < ctx.ax0 || wr > ctx.ax1) return false;
        int lo = 0, hi = 0, empty = 0;
        while (y <= ctx.ay1 && !InkSpan(ctx, y, wl, wr, lo, hi)) {
            ++y;
            if (++empty % 40 == 0) {
                const int shift = static_cast<int>(std::lround(drift * 40));
                wl += shift;
                wr += shift;
                if (wl < ctx.ax0 || wr > ctx.ax1) return false;
            }
        }
        if (y > ctx.ay1) return true;
        SkewBox piece{lo, y, hi, y, 0};
        for (; y <= ctx.ay1 && InkSpan(ctx, y, wl, wr, lo, hi); ++y) {
            piece.x0 = std::min(piece.x0, lo);
            piece.x1 = std::max(piece.x1, hi);
            piece.y1 = y;
        }
        pieces.push_back(piece);
        const int nl = piece.x0 - 6, nr = piece.x1 + 6;
        if (nl == wl && nr == wr && ++still >= 5) return false;
        wl = nl;
        wr = nr;
        rows.push_back((piece.y0 + piece.y1) / 2.0);
        centres.push_back((wl + wr) / 2.0);
        if ((wr - wl + 1) * 10 > widthAtDrift * 9) {
            drift = Drift(rows, centres);
            widthAtDrift = wr - wl + 1;
        }
        if (y > ctx.ay1) return true;
    }
}

void FitStrip(SkewContext& ctx, std::vector<SkewBox>& pieces) {
    if (pieces.size() > 1 && pieces[1].y0 == pieces[0].y1 + 1) {
        SkewBox& box = pieces[0];
        box.x0 = std::min(box.x0, pieces[1].x0);
        box.x1 = std::max(box.x1, pieces[1].x1);
        box.y1 = pieces[1].y1;
        pieces.erase(pieces.begin() + 1);
    }
    const BoxStats all = MeasureBoxes(pieces, 0, pieces.size(), Along::kStrip);
    if (!((all.span >= 12 * all.width && all.n > 1) || all.n > 11)) return;
    ForEachPart(ctx, pieces, Along::kStrip, 2 * all.height, [&](size_t from, size_t to) {
        const BoxStats part = MeasureBoxes(pieces, from, to, Along::kStrip);
        if (part.n > 11 || part.span >= 12 * part.width)
            FitPart(ctx, pieces, from, to, Along::kStrip);
    });
}

}  // namespace

bool TestStackedBoxes(SkewContext& ctx, const SkewBox& box, size_t index) {
    if (ctx.lineFitted) return false;
    const SkewBox& cell = ctx.line[index];
    const int d0 = std::abs(box.x0 - cell.x0), d1 = std::abs(box.x1 - cell.x1);
    if (!((d0 < 4 && d1 < 4) || (d0 < 6 && d1 < 6 && d0 + d1 <= 6))) return false;
    if (!(cell.height() > 23 && cell.width() > 23)) return false;
    int spacing = 0;
    if (!SpacingOf(ctx.line, index, spacing)) return false;
    if (!(box.y0 > cell.y1 && 2 * (box.y0 - cell.y1) < spacing)) return false;
    const std::vector<SkewBox> line = ctx.line;
    std::vector<SkewBox> pieces;
    for (const SkewBox& b : line) {
        if (Trace(ctx, b, pieces)) FitStrip(ctx, pieces);
        if (ctx.Done()) return true;
    }
    return false;
}

}  // namespace tess::imaging::deskew
