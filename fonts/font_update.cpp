// The font objects of an update that drew on the pages of an existing file. Every
// row is written under its own number as in a new file, except that TrueType and
// OpenType rows take the update writer, and no dictionary carries a /Name.
#include "engine/document.h"
#include "fonts/font_layer.h"

using namespace tess::engine;

void PdfWriteFontsForUpdate(PdfDocument* document) {
    PdfWriteFontRows(document, PdfWriteTrueTypeFontForUpdate);
}

void PdfWriteTrueTypeFontForUpdate(PdfDocument* document, int fontIndex) {
    // The dictionary (without its /Name), descriptor and program of a new file
    // serve an update as well.
    PdfWriteTrueTypeFont(document, fontIndex);
}

namespace tess::engine {

void PdfWriteFontNameEntry(PdfDocument* document, int fontIndex) {
    // The pages of an update name a font by a number raised above the names the
    // old pages use, not by its row: /Name /F<row> would contradict them. The entry
    // is optional, so an update writes none.
    if (document->openMode == PdfOpenMode::kUpdate) return;
    PdfPrintf(document, "/Name /F%d ", fontIndex);
}

}  // namespace tess::engine
