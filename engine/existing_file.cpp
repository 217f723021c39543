#include "engine/existing_file.h"

#include "engine/document.h"

using namespace tess::engine;

namespace tess::engine {

void PdfResetExistingFile(PdfDocument* document) {
    document->existing = PdfExistingFile{};
}

void PdfFreeExistingFile(PdfDocument* document) {
    // Nothing is cut back once the turn is given up: another run may be writing
    // the file by then.
    document->existing.cutBackOnTermination.Dismiss();
    document->existing.turn.EndUpdate();
    document->existing = PdfExistingFile{};
}

int32_t PdfOldGeneration(const PdfDocument* document, int32_t number) {
    auto it = document->existing.objects.find(number);
    return it == document->existing.objects.end() ? 0 : it->second.generation;
}

std::string PdfOldReference(const PdfDocument* document, int32_t number) {
    return std::to_string(number) + " " + std::to_string(PdfOldGeneration(document, number)) + " R";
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

}  // namespace tess::engine

int PdfExistingPageCount(PdfDocument* document) try {
    return PdfIsValid(document) ? document->existing.pageCount : 0;
} catch (...) {
    return PdfThrown(document, 0);
}
