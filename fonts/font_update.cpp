// The font objects of an update that drew on the pages of an existing file. Every
// row is written under its own number as in a new file, except that TrueType and
// OpenType rows take the update writer.
#include "engine/document.h"
#include "fonts/fonts.h"

void PdfWriteFontsForUpdate(PdfDocument* document) {
    PdfWriteFontRows(document, PdfWriteTrueTypeFontForUpdate);
}

void PdfWriteTrueTypeFontForUpdate(PdfDocument* document, int fontIndex) {
    // The dictionary, descriptor and program of a new file serve an update as well.
    PdfWriteTrueTypeFont(document, fontIndex);
}
