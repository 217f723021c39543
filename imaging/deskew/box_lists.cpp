// The two box lists of the skew estimate. Boxes arrive as their ink ends, roughly
// line by line. The current line keeps the boxes that chain up with it (each
// overlapping its neighbour vertically); a box that does not belong goes to the
// candidates of the next line. Once the candidates span about half of the current
// line, the current line is complete: it is fitted and the candidates take its place.
#include <algorithm>

#include "imaging/deskew/skew_context.h"

namespace tess::imaging::deskew {

namespace {

enum class Fit { kFitted, kNoFit, kDone };

void Unite(SkewBox& into, const SkewBox& b) {
    into.x0 = std::min(into.x0, b.x0);
    into.y0 = std::min(into.y0, b.y0);
    into.x1 = std::max(into.x1, b.x1);
    into.y1 = std::max(into.y1, b.y1);
}

int Span(const std::vector<SkewBox>& list) {
    return list.empty() ? 0 : list.back().x1 - list.front().x0 + 1;
}

// Index of A: the last of the leading boxes that end before `box` starts, or the
// first box when even that one does not.
size_t LastBoxBefore(const std::vector<SkewBox>& list, const SkewBox& box) {
    size_t a = 0;
    if (list[0].x1 >= box.x0) return 0;
    while (a + 1 < list.size() && list[a + 1].x1 < box.x0) ++a;
    return a;
}

using Iter = std::vector<SkewBox>::iterator;
Iter At(std::vector<SkewBox>& list, size_t i) {
    return list.begin() + static_cast<std::ptrdiff_t>(i);
}

// Places `box` in the current line, ordered by x.
Fit AddToLine(SkewContext& ctx, const SkewBox& box) {
    std::vector<SkewBox>& L = ctx.line;
    if (L.empty()) {
        L.push_back(box);
        return Fit::kFitted;
    }
    if (box.x1 < L[0].x0) {
        if (!OverlapsVertically(box, L[0])) return Fit::kNoFit;
        L.insert(L.begin(), box);
        return Fit::kFitted;
    }
    const size_t a = LastBoxBefore(L, box);
    const size_t b = a + 1;
    const bool hasB = b < L.size();
    if (box.x0 > L[a].x1) {
        if (!hasB) {
            if (!OverlapsVertically(box, L[a])) return Fit::kNoFit;
            L.push_back(box);
            return Fit::kFitted;
        }
        const bool withA = OverlapsVertically(box, L[a]);
        const bool withB = OverlapsVertically(box, L[b]);
        if (box.x1 < L[b].x0) {  // in the gap between A and B
            if (!withA && !withB) return Fit::kNoFit;
            const int toA = box.x0 - L[a].x1, toB = L[b].x0 - box.x1;
            L.insert(At(L, b), box);
            // A close neighbour it does not line up with belongs to another line.
            if (withA && !withB && toB < 48)
                L.erase(At(L, b + 1), L.end());
            else if (withB && !withA && toA < 48)
                L.erase(L.begin(), At(L, a + 1));
            return Fit::kFitted;
        }
        // Reaches into B.
        if (withB) {
            Unite(L[b], box);
            return Fit::kFitted;
        }
        if (TestStackedBoxes(ctx, box, b)) return Fit::kDone;
        if (withA) {
            L.erase(At(L, b), L.end());
            L.push_back(box);
            return Fit::kFitted;
        }
        if (b + 1 < L.size() && OverlapsVertically(box, L[b + 1])) {
            L.erase(L.begin(), At(L, b + 1));
            L.insert(L.begin(), box);
            return Fit::kFitted;
        }
        return Fit::kNoFit;
    }
    // Reaches into A.
    if (OverlapsVertically(box, L[a])) {
        Unite(L[a], box);
        return Fit::kFitted;
    }
    if (TestStackedBoxes(ctx, box, a)) return Fit::kDone;
    if (hasB && OverlapsVertically(box, L[b])) {
        L.erase(L.begin(), At(L, a + 1));
        L.insert(L.begin(), box);
        return Fit::kFitted;
    }
    if (a > 0 && OverlapsVertically(box, L[a - 1])) {
        L.erase(At(L, a), L.end());
        L.push_back(box);
        return Fit::kFitted;
    }
    return Fit::kNoFit;
}

// The candidates take a box only where it overlaps the neighbour concerned.
bool AddToCandidates(std::vector<SkewBox>& C, const SkewBox& box) {
    if (C.empty()) {
        C.push_back(box);
        return true;
    }
    if (box.x1 < C[0].x0) {
        if (!OverlapsVertically(box, C[0])) return false;
        C.insert(C.begin(), box);
        return true;
    }
    const size_t a = LastBoxBefore(C, box);
    const size_t b = a + 1;
    if (box.x0 <= C[a].x1) {
        if (!OverlapsVertically(box, C[a])) return false;
        Unite(C[a], box);
        return true;
    }
    if (b >= C.size()) {
        if (!OverlapsVertically(box, C[a])) return false;
        C.push_back(box);
        return true;
    }
    if (box.x1 < C[b].x0) {
        if (!OverlapsVertically(box, C[a]) && !OverlapsVertically(box, C[b])) return false;
        C.insert(At(C, b), box);
        return true;
    }
    if (!OverlapsVertically(box, C[b])) return false;
    Unite(C[b], box);
    return true;
}

}  // namespace

void AddSkewBox(SkewContext& ctx, SkewBox box) {
    box.seq = ctx.nextSeq++;
    const Fit f = AddToLine(ctx, box);
    if (f != Fit::kNoFit) return;
    const bool candidate = AddToCandidates(ctx.candidates, box);
    if (candidate && Span(ctx.line) >= 2 * Span(ctx.candidates) + 2) return;

    // The current line is complete.
    FitLine(ctx, ctx.line);
    if (ctx.Done()) return;
    ctx.line.clear();
    std::vector<SkewBox> moving = std::move(ctx.candidates);
    ctx.candidates.clear();
    std::stable_sort(moving.begin(), moving.end(),
                     [](const SkewBox& p, const SkewBox& q) { return p.seq < q.seq; });
    for (size_t i = 0; i < moving.size(); ++i) {
        const Fit moved = AddToLine(ctx, moving[i]);
        if (moved == Fit::kDone) return;
        if (moved == Fit::kNoFit) {
            // The move stops here; a last candidate stays to start the next line.
            if (i + 1 == moving.size()) ctx.candidates.push_back(moving[i]);
            break;
        }
    }
    if (!candidate) AddToCandidates(ctx.candidates, box);
}

}  // namespace tess::imaging::deskew
