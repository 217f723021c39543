// How images reach the document's colour-space table. The table gets entries only
// from uncoloured patterns, which this engine never makes, so it is always empty and
// "colorize" is always refused.
#include "engine/document.h"

int32_t PdfColorSpaceCount(PdfDocument*) {
    return 0;
}

int32_t PdfUseColorSpace(PdfDocument* document, int32_t index) {
    PdfErrorHook(document, kPdfErrInternal, "colour space %d", index);
    return 0;
}
