#include "engine/outlines.h"

// Nothing to do until this concern is built.
void PdfResetOutlines(PdfDocument*) {}
void PdfFreeOutlines(PdfDocument*) {}
void PdfWriteOutlinesRef(PdfDocument*) {}
void PdfWriteOutlines(PdfDocument*) {}
