#pragma once
// The document's pattern table.
struct PdfDocument;

struct PdfPatternTable {};

void PdfResetPatterns(PdfDocument* document);
void PdfFreePatterns(PdfDocument* document);
// "/Pattern" entries of the page's resource dictionary.
void PdfWritePatternResources(PdfDocument* document);
