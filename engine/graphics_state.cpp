#include "engine/graphics_state.h"

#include <cmath>

#include "engine/document.h"

using namespace tess::engine;

namespace tess::engine {

PdfGState& PdfCurrentGState(PdfDocument* document) {
    return document->graphics.levels[document->graphics.level];
}

bool PdfContentOpen(PdfDocument* document) {
    // Outside a page there is no content stream, and inside a path PDF allows
    // only path operators: anything else would corrupt the page.
    if (!PdfCheckScope(document, kPdfScopePage)) return false;
    if (document->page.contentState == PdfContentState::kNone) {
        PdfErrorHook(document, kPdfErrState,
                     "drawing refused: the page has no open content stream");
        return false;
    }
    return true;
}

}  // namespace tess::engine

int PdfIsIdentityMatrix(const float m[6]) {
    return m[0] == 1 && m[1] == 0 && m[2] == 0 && m[3] == 1 && m[4] == 0 && m[5] == 0;
}

void PdfConcatMatrix(const float m[6], float c[6]) {
    const float c1 = m[0] * c[0] + m[1] * c[2];
    const float c2 = m[0] * c[1] + m[1] * c[3];
    const float c3 = m[2] * c[0] + m[3] * c[2];
    const float c4 = m[2] * c[1] + m[3] * c[3];
    const float c5 = m[4] * c[0] + m[5] * c[2] + c[4];
    const float c6 = m[4] * c[1] + m[5] * c[3] + c[5];
    c[0] = c1, c[1] = c2, c[2] = c3, c[3] = c4, c[4] = c5, c[5] = c6;
}

void PdfSave(PdfDocument* document) try {
    if (!PdfIsValid(document) || !PdfContentOpen(document)) return;
    const int level = document->graphics.level;
    // There is no eleventh level; refusing keeps "q" and "Q" balanced.
    if (level >= kPdfStateLevels - 1) {
        PdfErrorHook(document, kPdfErrState, "graphics state not saved: %d levels already saved",
                     level);
        return;
    }
    PdfEndText(document);
    PdfWriteString(document, "q ");
    document->graphics.levels[level + 1] = document->graphics.levels[level];
    document->text.levels[level + 1] = document->text.levels[level];
    document->color.levels[level + 1] = document->color.levels[level];
    document->graphics.level = level + 1;
} catch (...) {
    PdfThrown(document);
}

int PdfRestore(PdfDocument* document) try {
    if (!PdfIsValid(document)) return 0;
    if (!PdfContentOpen(document)) return document->graphics.level;
    if (document->graphics.level == 0) {
        PdfErrorHook(document, kPdfErrState, "restore without a matching save");
        return 0;
    }
    PdfEndText(document);
    PdfWriteString(document, "Q ");
    return --document->graphics.level;
} catch (...) {
    return PdfThrown(document, 0);
}

int PdfConcat(PdfDocument* document, const float m[6]) try {
    if (!PdfIsValid(document) || m == nullptr) return 0;
    if (PdfIsIdentityMatrix(m)) return 1;
    // NaN or infinity would be written as 0 and leave a matrix that differs from
    // the one tracked, often a singular one.
    for (int i = 0; i < 6; ++i) {
        if (!std::isfinite(m[i])) {
            PdfErrorHook(document, kPdfErrArgument,
                         "matrix refused: a value is not a finite number");
            return 0;
        }
    }
    if (!PdfContentOpen(document)) return 0;
    PdfEndText(document);
    PdfPrintf(document, "%f %f %f %f %f %f cm ", double{m[0]}, double{m[1]}, double{m[2]},
              double{m[3]}, double{m[4]}, double{m[5]});
    PdfConcatMatrix(m, PdfCurrentGState(document).ctm.data());
    return 1;
} catch (...) {
    return PdfThrown(document, 0);
}

void PdfTranslate(PdfDocument* document, float tx, float ty) try {
    if (!PdfIsValid(document) || (tx == 0 && ty == 0)) return;
    const float m[6] = {1, 0, 0, 1, tx, ty};
    PdfConcat(document, m);
} catch (...) {
    PdfThrown(document);
}

void PdfScale(PdfDocument* document, float sx, float sy) try {
    if (!PdfIsValid(document)) return;
    if (sx == 0 || sy == 0)
        PdfErrorHook(document, kPdfErrArgument, "scale by 0 makes everything after it invisible");
    if (sx == 1 && sy == 1) return;
    const float m[6] = {sx, 0, 0, sy, 0, 0};
    PdfConcat(document, m);
} catch (...) {
    PdfThrown(document);
}

void PdfRotate(PdfDocument* document, float degrees) try {
    if (!PdfIsValid(document) || degrees == 0) return;
    const double r = degrees * 0.017453292519943295;
    const auto c = static_cast<float>(std::cos(r));
    const auto s = static_cast<float>(std::sin(r));
    const float m[6] = {c, s, -s, c, 0, 0};
    PdfConcat(document, m);
} catch (...) {
    PdfThrown(document);
}

// Line, dash and flatness values are allowed inside a text object (they govern
// stroked text), so these setters leave an open text object open.
void PdfSetLineWidth(PdfDocument* document, float width) try {
    if (!PdfIsValid(document) || !(width > 0) || !std::isfinite(width) || !PdfContentOpen(document))
        return;
    PdfGState& g = PdfCurrentGState(document);
    if (g.lineWidth == width) return;
    PdfPrintf(document, "%f w ", double{width});
    g.lineWidth = width;
} catch (...) {
    PdfThrown(document);
}

void PdfSetLineCap(PdfDocument* document, int cap) try {
    if (!PdfIsValid(document) || cap < 0 || cap > 2 || !PdfContentOpen(document)) return;
    PdfGState& g = PdfCurrentGState(document);
    if (g.lineCap == cap) return;
    PdfPrintf(document, "%d J ", cap);
    g.lineCap = cap;
} catch (...) {
    PdfThrown(document);
}

void PdfSetLineJoin(PdfDocument* document, int join) try {
    if (!PdfIsValid(document) || join < 0 || join > 2 || !PdfContentOpen(document)) return;
    PdfGState& g = PdfCurrentGState(document);
    if (g.lineJoin == join) return;
    PdfPrintf(document, "%d j ", join);
    g.lineJoin = join;
} catch (...) {
    PdfThrown(document);
}

void PdfSetMiterLimit(PdfDocument* document, float limit) try {
    if (!PdfIsValid(document) || !(limit >= 1) || !std::isfinite(limit) ||
        !PdfContentOpen(document))
        return;
    PdfGState& g = PdfCurrentGState(document);
    if (g.miterLimit == limit) return;
    PdfPrintf(document, "%f M ", double{limit});
    g.miterLimit = limit;
} catch (...) {
    PdfThrown(document);
}

void PdfSetFlat(PdfDocument* document, float flatness) try {
    if (!PdfIsValid(document) || !(flatness >= 0 && flatness <= 100) || !PdfContentOpen(document))
        return;
    PdfGState& g = PdfCurrentGState(document);
    if (g.flatness == flatness) return;
    PdfPrintf(document, "%f i ", double{flatness});
    g.flatness = flatness;
} catch (...) {
    PdfThrown(document);
}

void PdfSetDash(PdfDocument* document, float on, float off) try {
    if (!PdfIsValid(document) || !(on >= 0) || !(off >= 0) || !std::isfinite(on) ||
        !std::isfinite(off) || !PdfContentOpen(document))
        return;
    PdfGState& g = PdfCurrentGState(document);
    if (on != 0 || off != 0) {
        PdfPrintf(document, "[%f %f] 0 d ", double{on}, double{off});
        g.dashOn = 1;
    } else if (g.dashOn) {
        PdfWriteString(document, "[] 0 d ");
        g.dashOn = 0;
    }
} catch (...) {
    PdfThrown(document);
}

void PdfResetGStateLevel(PdfDocument* document) {
    if (!PdfIsValid(document)) return;
    PdfGState& g = PdfCurrentGState(document);
    const float startX = g.pathStartX, startY = g.pathStartY;
    g = PdfGState{};
    g.pathStartX = startX, g.pathStartY = startY;
}

void PdfResetGState(PdfDocument* document) try {
    if (!PdfIsValid(document)) return;
    PdfSetColor(document, "both", "gray", 0, 0, 0, 0);
    PdfSetLineWidth(document, 1);
    PdfSetLineCap(document, 0);
    PdfSetLineJoin(document, 0);
    PdfSetMiterLimit(document, 10);
    PdfSetDash(document, 0, 0);
    if (PdfCurrentGState(document).flatness != -1) PdfSetFlat(document, 1);
} catch (...) {
    PdfThrown(document);
}
