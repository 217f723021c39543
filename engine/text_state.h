#pragma once
// Text state: the text object and the per-level text values.
#include <cstdint>

struct PdfDocument;

struct PdfTextState {};

struct PdfTextStateGroup {
    PdfTextState levels[10];
    int32_t inTextObject = 0;
};

// Resets the text state of the current level (page start and end).
void PdfResetTextState(PdfDocument* document);
// Closes an open text object ("ET") before a content stream ends.
void PdfEndText(PdfDocument* document);
