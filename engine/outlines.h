#pragma once
// The document's outline (bookmark) table.
struct PdfDocument;

struct PdfOutlineTable {};

void PdfResetOutlines(PdfDocument* document);
void PdfFreeOutlines(PdfDocument* document);
// "/Outlines N 0 R " in the catalog when bookmarks exist.
void PdfWriteOutlinesRef(PdfDocument* document);
// The outline objects, after the catalog.
void PdfWriteOutlines(PdfDocument* document);
