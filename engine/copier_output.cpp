// A file attached late to a new document that was opened without one.
#include <cstring>
#include <memory>

#include "engine/copier.h"
#include "engine/document.h"

using namespace tess::engine;

int PdfAttachOutputFile(PdfDocument* document, const char* name) try {
    if (!PdfIsValid(document) || !name || !*name) return 0;
    if (document->openMode != PdfOpenMode::kNew || document->outputFile || document->writeProc ||
        document->output.flushed != 0 || PdfCurrentScope(document) != kPdfScopeDocument)
        return 0;
    auto file = std::make_unique<tess::platform::OutputFile>();
    if (!file->Open(name)) {
        PdfErrorHook(document, kPdfErrFile, "cannot create %s: %s", name,
                     std::strerror(file->error()));
        return -1;
    }
    document->outputFile = std::move(file);
    document->writeProc = PdfFileWriteCallback;
    document->outputName = name;
    return 1;
} catch (...) {
    return PdfThrown(document, 0);
}

void PdfLeaveFlushToCaller(PdfDocument* document) {
    if (PdfIsValid(document) && document->openMode == PdfOpenMode::kNew)
        document->callerFlushes = true;
}

void PdfCopyDocumentInfo(PdfDocument* output, PdfDocument* source) try {
    if (!PdfIsValid(output) || !PdfIsValid(source)) return;
    PdfInfoFields& to = output->info;
    const PdfInfoFields& from = source->info;
    to.title = from.title;
    to.subject = from.subject;
    to.author = from.author;
    to.keywords = from.keywords;
    to.creator = from.creator;
    to.oldCreationDate = from.oldCreationDate;
} catch (...) {
    PdfThrown(output);
}
