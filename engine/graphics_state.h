#pragma once
// Graphics state: ten save levels of line, dash and flatness values, saved and
// restored with "q" and "Q" together with the text and colour state.
#include <cstdint>

struct PdfDocument;

struct PdfGState {};

struct PdfGraphicsStateGroup {
    int32_t level = 0;  // current save level, 0 to 9
    PdfGState levels[10];
    int32_t inheritGState = 1;
};

// Resets graphics-state level 0 at the start of a page.
void PdfResetGStateLevel(PdfDocument* document);
