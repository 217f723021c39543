// The skew estimate's single pass over the rows: each row's ink runs add to per-column
// counters, and wherever a row leaves columns blank those columns' accumulated ink is
// flushed as groups. Specks are forgotten; a group that still touches ink of the
// current row is part of a shape that goes on, and a character-sized blob whose ink
// reached the row just above may still grow: both wait. Every other group becomes a
// box for the line lists.
//
// Waiting is what keeps glyphs whole: a row through the lower half of an "o" leaves
// its sides blank, and boxing those sides at once would cut every glyph into slivers
// one or two columns wide, whose chains fit no text line.
#include <cstdio>
#include <memory>
#include <new>

#include "imaging/deskew/deskew.h"
#include "imaging/deskew/skew_context.h"

namespace tess::imaging {

namespace deskew {

SkewContext::SkewContext(const uint8_t* b, int rowBits, int x0, int y0, int x1, int y1)
    : bits(b), rowBytes((rowBits + 7) / 8), ax0(x0), ay0(y0), ax1(x1), ay1(y1) {
    const size_t columns = static_cast<size_t>(x1 - x0 + 1) + 2;
    inkRows.assign(columns, 0);
    firstRow.assign(columns, 0);
    lastRow.assign(columns, 0);
}

void SkewContext::Contribute(double angle, bool twice) {
    const int times = twice ? 2 : 1;
    angleSum += angle * times;
    count += times;
}

namespace {

struct Group {
    int start, width, tallest, sum, lastInk;
};

bool Speck(const Group& g) {
    return g.sum <= 48 && g.width <= 5 && g.tallest <= 5;
}

// Small enough to be a character that may still grow downwards.
bool CharacterSized(const Group& g) {
    const int w = g.width, h = g.tallest;
    return w <= 64 && h <= 64 && (w <= 48 || h <= 4) && (h <= 48 || w <= 4) && (w <= 24 || h <= 24);
}

void ClearColumns(SkewContext& ctx, const Group& g) {
    for (int x = g.start; x < g.start + g.width; ++x) {
        const int c = ctx.Col(x);
        ctx.inkRows[c] = ctx.firstRow[c] = ctx.lastRow[c] = 0;
    }
}

// Whether the columns just before and just after the group hold no ink. The blank
// columns beside the area keep this inside the arrays at the edges.
bool Isolated(const SkewContext& ctx, const Group& g) {
    return ctx.inkRows[ctx.Col(g.start) - 1] == 0 && ctx.inkRows[ctx.Col(g.start + g.width)] == 0;
}

// The row's runs of ink. Past kMaxRuns the runs so far fold into the first one,
// which then reaches up to the run about to be added.
void FindRuns(SkewContext& ctx) {
    ctx.runs.clear();
    const int n = ctx.ax1 - ctx.ax0 + 1;
    const uint8_t* p = ctx.pixels.data();
    int x = 0;
    while (x < n) {
        while (x < n && !p[x]) ++x;
        if (x >= n) break;
        const int start = x;
        while (x < n && p[x]) ++x;
        if (static_cast<int>(ctx.runs.size()) == kMaxRuns) {
            Run& first = ctx.runs.front();
            const Run& last = ctx.runs.back();
            const int lastEnd = last.start + last.length;
            first.length = lastEnd - first.start;
            ctx.runs.resize(1);
        }
        ctx.runs.push_back({start + ctx.ax0, x - start, 0});
    }
    for (size_t i = 0; i < ctx.runs.size(); ++i) {
        Run& r = ctx.runs[i];
        const int next = i + 1 < ctx.runs.size() ? ctx.runs[i + 1].start : ctx.ax1 + 1;
        r.gap = next - (r.start + r.length);
    }
}

void UnpackRow(SkewContext& ctx, int y) {
    const uint8_t* row = ctx.bits + static_cast<size_t>(y) * ctx.rowBytes;
    for (int x = ctx.ax0; x <= ctx.ax1; ++x)
        ctx.pixels[x - ctx.ax0] = (row[x >> 3] >> (7 - (x & 7))) & 1;
}

void ScanRow(SkewContext& ctx, int y) {
    UnpackRow(ctx, y);
    FindRuns(ctx);
    if (ctx.runs.empty()) {
        FlushColumns(ctx, ctx.ax0, ctx.ax1, y);
        return;
    }
    if (ctx.runs.front().start > ctx.ax0) FlushColumns(ctx, ctx.ax0, ctx.runs.front().start - 1, y);
    for (const Run& run : ctx.runs) {
        if (ctx.count >= 2) break;
        for (int x = run.start; x < run.start + run.length; ++x) {
            const int c = ctx.Col(x);
            if (ctx.inkRows[c] == 0) ctx.firstRow[c] = y;
            ++ctx.inkRows[c];
            ctx.lastRow[c] = y;
        }
        const int end = run.start + run.length;
        if (run.gap > 0) FlushColumns(ctx, end, end + run.gap - 1, y);
    }
}

}  // namespace

void FlushColumns(SkewContext& ctx, int a, int b, int r) {
    // Every group is measured before any becomes a box: boxes change the lists, not
    // the columns of other groups. The list grows with the groups found.
    std::vector<Group> groups;
    for (int x = a; x <= b;) {
        if (ctx.inkRows[ctx.Col(x)] == 0) {
            ++x;
            continue;
        }
        Group g{x, 0, 0, 0, -1};
        for (; x <= b && ctx.inkRows[ctx.Col(x)] > 0; ++x) {
            const int ink = ctx.inkRows[ctx.Col(x)];
            ++g.width;
            g.sum += ink;
            if (ink > g.tallest) g.tallest = ink;
            if (ctx.lastRow[ctx.Col(x)] > g.lastInk) g.lastInk = ctx.lastRow[ctx.Col(x)];
        }
        if (Speck(g) && Isolated(ctx, g))
            ClearColumns(ctx, g);
        else
            groups.push_back(g);
    }
    for (const Group& g : groups) {
        if (ctx.count > 1) return;
        if (!Isolated(ctx, g)) continue;
        if (CharacterSized(g) && g.lastInk == r - 1) continue;
        SkewBox box;
        box.x0 = g.start;
        box.x1 = g.start + g.width - 1;
        box.y0 = r;
        for (int x = box.x0; x <= box.x1; ++x) {
            const int c = ctx.Col(x);
            if (ctx.inkRows[c] > 0 && ctx.firstRow[c] < box.y0) box.y0 = ctx.firstRow[c];
        }
        // The box ends on the group's last row of ink, not on the row before the
        // flush: a letter that was held is boxed a row or more after its ink ended,
        // and a box reaching below it would lower the centres of small letters
        // against those boxed at once (capitals, wide shapes), tilting every fit.
        box.y1 = g.lastInk;
        ClearColumns(ctx, g);
        AddSkewBox(ctx, box);
    }
}

}  // namespace deskew

float EstimateSkewAngle(const uint8_t* bits, int rowBits, int rows, int x0, int y0, int x1,
                        int y1) {
    if (!bits || rowBits <= 0 || rows <= 0) return 0;
    if (x0 < 0) x0 = 0;
    if (y0 < 0) y0 = 0;
    if (x1 >= rowBits) x1 = rowBits - 1;
    if (y1 >= rows) y1 = rows - 1;
    if (x0 > x1 || y0 > y1) return 0;
    try {
        std::unique_ptr<deskew::SkewContext> ctx;
        try {
            ctx = std::make_unique<deskew::SkewContext>(bits, rowBits, x0, y0, x1, y1);
        } catch (const std::bad_alloc&) {
            std::fputs("Iniatial fmalloc fail.\n", stderr);
            return 0;
        }
        try {
            ctx->pixels.assign(static_cast<size_t>(x1 - x0 + 1), 0);
            ctx->runs.reserve(deskew::kMaxRuns + 1);
        } catch (const std::bad_alloc&) {
            std::fputs("\n\aIniatial malloc fail.\n", stderr);
            return 0;
        }
        int y = y0;
        for (; y <= y1 && ctx->count <= 1; ++y) deskew::ScanRow(*ctx, y);
        if (ctx->count < 2) deskew::FlushColumns(*ctx, x0, x1, y);
        if (ctx->count == 0) return 0;
        return static_cast<float>(ctx->angleSum / ctx->count);
    } catch (const std::bad_alloc&) {
        return 0;  // boxes could not be kept: no estimate, nothing is rotated
    }
}

}  // namespace tess::imaging
