#include "engine/document.h"

void PdfResetInfo(PdfDocument* document) {
    document->info = PdfInfoFields{};
}

// Nothing written until the information dictionary is built; the trailer then has
// no /Info entry.
void PdfWriteInfo(PdfDocument*) {}
