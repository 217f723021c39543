#pragma once
// Colour state per save level and the document's colour-space table.
#include <cstdint>

struct PdfDocument;

struct PdfColorState {};

struct PdfColorStateGroup {
    PdfColorState levels[10];
};

struct PdfColorSpaceTable {};

void PdfResetColorState(PdfDocument* document);
void PdfResetColorSpaces(PdfDocument* document);
void PdfFreeColorSpaces(PdfDocument* document);
// "/ColorSpace" entries of the page's resource dictionary.
void PdfWriteColorSpaceResources(PdfDocument* document);
// The colour-space objects, at the end of the document.
void PdfWriteColorSpaces(PdfDocument* document);
