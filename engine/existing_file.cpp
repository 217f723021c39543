#include "engine/existing_file.h"

#include "engine/document.h"

void PdfResetExistingFile(PdfDocument* document) {
    document->existing = PdfExistingFile{};
}

void PdfFreeExistingFile(PdfDocument* document) {
    document->existing = PdfExistingFile{};
}

int PdfTruncateAppend(PdfDocument* document) {
    if (!PdfIsValid(document) ||
        (document->openMode != PdfOpenMode::kAppend &&
         document->openMode != PdfOpenMode::kUpdate) ||
        !document->outputFile)
        return 0;
    int64_t length = document->existing.oldLength;
    if (length <= 0) return 0;
    return document->outputFile->TruncateTo(length) ? 1 : 0;
}

int PdfExistingPageCount(PdfDocument* document) try {
    return PdfIsValid(document) ? document->existing.pageCount : 0;
} catch (...) {
    return PdfThrown(document, 0);
}
