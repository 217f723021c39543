#pragma once
// Text state: the text object ("BT" ... "ET"), its position, and the per-level
// text values saved and restored with the graphics state. Showing and measuring
// text belong to the font layer, which builds on these.
#include <array>
#include <cstdint>

#include "engine/graphics_state.h"

struct PdfDocument;

struct PdfTextState {
    float charSpacing = 0;
    float wordSpacing = 0;
    float horizScaling = 1;  // Tz / 100
    float leading = 0;
    int32_t font = -1;
    float fontSize = 0;
    std::array<float, 6> textMatrix{1, 0, 0, 1, 0, 0};  // e, f: the text position
    int32_t renderMode = 0;
    float rise = 0;
    float lineStartX = 0, lineStartY = 0;
};

struct PdfTextStateGroup {
    PdfTextState levels[kPdfStateLevels];
    int32_t inTextObject = 0;
    int32_t paramsWritten = 0;  // "TL", "Tw" and "Tc" written for the current values
    int32_t underline = 0, overline = 0, strikeout = 0;
    // The start of the line as the content stream last set it (by "BT", "Tm" or
    // "'"); a next-line show moves from there, not from the tracked line start.
    float writtenLineX = 0, writtenLineY = 0;
};

// Resets the text state of the current level (page start and end).
void PdfResetTextState(PdfDocument* document);
// Opens a text object unless one is open; with `withMatrix` writes "Tm".
void PdfBeginText(PdfDocument* document, int withMatrix);
// Closes an open text object ("ET "); nothing otherwise.
void PdfEndText(PdfDocument* document);

void PdfSetCharSpacing(PdfDocument* document, float value);
void PdfSetWordSpacing(PdfDocument* document, float value);
void PdfSetHorizScaling(PdfDocument* document, float percent);
void PdfSetLeading(PdfDocument* document, float value);
void PdfSetTextRendering(PdfDocument* document, int mode);
void PdfSetTextRise(PdfDocument* document, float value);

// Width in text space of `length` bytes in font `font` at `size`, with the current
// level's spacing and scaling; 0 for a CJK font.
float PdfMeasureText(PdfDocument* document, const char* text, size_t length, int font, float size);

namespace tess::engine {

PdfTextState& PdfCurrentTextState(PdfDocument* document);

}  // namespace tess::engine
