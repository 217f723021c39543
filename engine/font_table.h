#pragma once
// The document's font table (PdfFontRecord rows) and encoding slots.
struct PdfDocument;

struct PdfFontTable {};
struct PdfEncodingSlots {};

void PdfResetFonts(PdfDocument* document);
void PdfFreeFonts(PdfDocument* document);
// "/Font" entries of the page's resource dictionary.
void PdfWriteFontResources(PdfDocument* document);
// The font objects, at the end of the document.
void PdfWriteFonts(PdfDocument* document);
// Parameter read-back of font `index`: what 1 cap height, 2 ascender, 3 descender, in
// thousandths of the text size. False for an index outside the table.
bool PdfFontMetricParam(PdfDocument* document, int index, int what, int* value);
