// The font objects of an update that drew on the pages of an existing file. Every
// row is written under its own number as in a new file, except that TrueType and
// OpenType rows take the update writer.
#include "engine/document.h"
#include "fonts/fonts.h"

void PdfWriteFontsForUpdate(PdfDocument* document) {
    if (!PdfIsValid(document)) return;
    const int count = static_cast<int>(document->fonts.rows.size());
    for (int i = 0; i < count; ++i) {
        switch (document->fonts.rows[static_cast<size_t>(i)].kind) {
            case kPdfFontType1:
            case kPdfFontMultipleMaster:
                PdfWriteType1Font(document, i);
                break;
            case kPdfFontOpenTypeCff:
            case kPdfFontTrueType:
                PdfWriteTrueTypeFontForUpdate(document, i);
                break;
            case kPdfFontCjk:
                PdfWriteCMapType0Font(document, i);
                break;
            default:
                PdfErrorHook(document, kPdfErrInternal, "%d", i);
                return;
        }
    }
}

void PdfWriteTrueTypeFontForUpdate(PdfDocument* document, int fontIndex) {
    // The dictionary, descriptor and program of a new file serve an update as well.
    PdfWriteTrueTypeFont(document, fontIndex);
}
