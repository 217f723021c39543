#pragma once
// Working data of one skew estimate, shared by its parts: the row scan and column
// flushes, the two box lists of the current text line and the next one, the line
// fitting and the tracing of vertically stacked blocks. One record per call.
#include <cstdint>
#include <vector>

namespace tess::imaging::deskew {

// A rectangle of ink found on the page (inclusive corners).
struct SkewBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int seq = 0;  // order in which boxes were found
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
};

// Two boxes overlap vertically when neither ends before the other starts.
inline bool OverlapsVertically(const SkewBox& a, const SkewBox& b) {
    return !(a.y1 < b.y0) && !(b.y1 < a.y0);
}

// One foreground run of a row and the blank columns after it.
struct Run {
    int start = 0, length = 0, gap = 0;
};

// A row holds at most this many runs; further runs fold into the first one.
constexpr int kMaxRuns = 389;

struct SkewContext {
    SkewContext(const uint8_t* bits, int rowBits, int x0, int y0, int x1, int y1);

    // The page and the area analysed.
    const uint8_t* bits;
    int rowBytes;
    int ax0, ay0, ax1, ay1;

    // Per column of the area, with one blank column on each side so that "the
    // column before" and "the column after" exist at the edges.
    std::vector<int> inkRows, firstRow, lastRow;
    int Col(int x) const { return x - ax0 + 1; }

    std::vector<uint8_t> pixels;  // the current row, one byte per pixel of the area
    std::vector<Run> runs;

    std::vector<SkewBox> line;        // the current text line, ordered by x
    std::vector<SkewBox> candidates;  // boxes of the next line, ordered by x
    int nextSeq = 0;

    double angleSum = 0;
    int count = 0;
    bool lineFitted = false;
    bool stripFitted = false;

    bool Done() const { return count >= 2; }
    // Adds one fitted angle; small tight text counts twice.
    void Contribute(double angle, bool twice);
    // Whether pixel x of row y is ink (x and y inside the area).
    bool Ink(int x, int y) const {
        return (bits[static_cast<size_t>(y) * rowBytes + (x >> 3)] & (0x80 >> (x & 7))) != 0;
    }
};

// Row scan: clears the columns x0..x1 of `ctx`, flushing them as groups of ink
// columns ended on row r (boxes end at r - 1).
void FlushColumns(SkewContext& ctx, int a, int b, int r);

// Box lists: offers a newly found box to the current line and, when it belongs to
// the next line, to the candidates; fits and replaces the line when it is complete.
void AddSkewBox(SkewContext& ctx, SkewBox box);

// Integer averages of boxes [from, to) of a list ordered along a line (across the
// columns) or down a strip (across the rows): count, width, height, blank space
// between neighbours, and the extent from the first box to the last.
enum class Along { kLine, kStrip };
struct BoxStats {
    int n = 0, width = 0, height = 0, gap = 0, span = 0;
};
BoxStats MeasureBoxes(const std::vector<SkewBox>& boxes, size_t from, size_t to, Along along);

// Cuts `boxes` wherever the blank space between neighbours exceeds `widest` and
// calls fit(from, to) for every part, until the estimate is complete.
template <class Fit>
void ForEachPart(const SkewContext& ctx, const std::vector<SkewBox>& boxes, Along along, int widest,
                 Fit fit) {
    size_t from = 0;
    for (size_t i = 1; i <= boxes.size() && !ctx.Done(); ++i) {
        if (i < boxes.size()) {
            const int gap = along == Along::kLine ? boxes[i].x0 - boxes[i - 1].x1 - 1
                                                  : boxes[i].y0 - boxes[i - 1].y1 - 1;
            if (gap <= widest) continue;
        }
        fit(from, i);
        from = i;
    }
}

// Line fitting: fits the current line's usable segments, adding their angles.
void FitLine(SkewContext& ctx, const std::vector<SkewBox>& line);

// Fits boxes [from, to) of a line's segment (kLine) or a strip's part (kStrip): boxes
// of unusual size are left out, and when enough remain, at least two, the slope
// through their centres adds its skew to the estimate.
void FitPart(SkewContext& ctx, const std::vector<SkewBox>& boxes, size_t from, size_t to,
             Along along);

// The angle (radians) of the least-squares line, y against x, through the centres of
// the boxes not `excluded`; pi/2 when they stand in one column (or are fewer than two).
double FittedAngle(const std::vector<SkewBox>& boxes, const std::vector<bool>& excluded);

// Stacked blocks: `box` reached into the line box at `index` without overlapping it
// vertically. When the two look like cells of one column, traces every line box
// downwards and fits the traced strips. True when the estimate is complete.
bool TestStackedBoxes(SkewContext& ctx, const SkewBox& box, size_t index);

}  // namespace tess::imaging::deskew
