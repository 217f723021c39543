#pragma once
// Page transition and display duration of the pages being written; both hold
// from page to page until changed.
#include <cstdint>

struct PdfDocument;

enum PdfTransitionStyle : int32_t {
    kPdfTransNone = 0,
    kPdfTransSplit,
    kPdfTransBlinds,
    kPdfTransBox,
    kPdfTransWipe,
    kPdfTransDissolve,
    kPdfTransGlitter,
    kPdfTransReplace,
};

struct PdfTransition {
    int32_t style = kPdfTransNone;
    float duration = 0;  // "/Dur" when above 0
};

void PdfSetDuration(PdfDocument* document, float seconds);
void PdfClearTransition(PdfDocument* document);
// The page's "/Trans" entry when a style is set.
void PdfWriteTransition(PdfDocument* document);
