#pragma once
// Page transition and display duration of the page being written.
struct PdfDocument;

struct PdfTransition {
    float duration = 0;  // "/Dur" when above 0
};

void PdfResetTransition(PdfDocument* document);
// The page's "/Trans" entry.
void PdfWriteTransition(PdfDocument* document);
