#include "engine/patterns.h"

// Nothing to do until this concern is built.
void PdfResetPatterns(PdfDocument*) {}
void PdfFreePatterns(PdfDocument*) {}
void PdfWritePatternResources(PdfDocument*) {}
