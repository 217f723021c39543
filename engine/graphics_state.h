#pragma once
// Graphics state: ten save levels of the transformation matrix, current point,
// line, dash and flatness values, saved and restored with "q" and "Q" together
// with the text and colour state. Setters write their operator only when the
// value changes, so callers may set the same state before every drawing.
#include <array>
#include <cstdint>

#include "engine/pdf.h"

struct PdfDocument;

inline constexpr int kPdfStateLevels = 10;

struct PdfGState {
    std::array<float, 6> ctm{1, 0, 0, 1, 0, 0};
    float currentX = 0, currentY = 0;
    float pathStartX = 0, pathStartY = 0;
    bool hasCurrentPoint = false;  // a path was begun with "m"
    float lineWidth = 1;
    int32_t lineCap = 0;
    int32_t lineJoin = 0;
    float miterLimit = 10;
    float flatness = -1;  // -1: not written on this level
    int32_t dashOn = 0;
};

struct PdfGraphicsStateGroup {
    int32_t level = 0;  // current save level, 0 to 9
    PdfGState levels[kPdfStateLevels];
    int32_t inheritGState = 1;
};

// Resets the current level at the start of a page (no output).
void PdfResetGStateLevel(PdfDocument* document);
int PdfIsIdentityMatrix(const float matrix[6]);
// ctm becomes m x ctm: the new matrix is applied before the current one.
void PdfConcatMatrix(const float m[6], float ctm[6]);

namespace tess::engine {

PdfGState& PdfCurrentGState(PdfDocument* document);

// True when operators may go into the page's content stream now: a page is
// open with its stream, and no path is being built. Reports a scope error
// otherwise.
bool PdfContentOpen(PdfDocument* document);

}  // namespace tess::engine
