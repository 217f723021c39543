// The incremental end of an existing file whose pages were drawn on: the fonts and
// colour spaces the new drawing uses, the information dictionary, and a
// cross-reference section that gives the rewritten old objects (pages, resources)
// their new offsets beside the new objects. The old bytes are never touched.
#include "engine/document.h"

using namespace tess::engine;

void PdfWriteUpdateEnd(PdfDocument* document) {
    PdfWriteFontsForUpdate(document);
    PdfWriteColorSpaces(document);
    const int32_t infoNumber = PdfWriteIncrementalInfo(document);
    PdfWriteNullObjects(document);
    PdfWriteIncrementalXref(document, infoNumber);
}
