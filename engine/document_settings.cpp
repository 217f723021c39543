// Document-wide settings that other parts of the engine and the Conversion API change
// while a document is open: the compatibility level and the compression level.
#include "engine/document.h"

using namespace tess::engine;

int PdfSetCompatibility(PdfDocument* document, int compatibility) try {
    if (!PdfIsValid(document)) return 0;
    const PdfSecurity& security = document->security;
    if (security.encrypt && security.keyLength == 16 &&
        PdfHeaderVersionDigit(compatibility) < '4') {
        // 128-bit keys came with PDF 1.4: a lower level would name a version that
        // cannot hold this file's encryption.
        PdfErrorHook(document, kPdfErrWarning,
                     "PDF version level %d too low for 128-bit security: 1.4 written",
                     compatibility);
        compatibility = kPdf14;
    }
    PdfOutputStream& out = document->output;
    if (PdfCurrentScope(document) != kPdfScopeObject && document->openMode == PdfOpenMode::kNew) {
        // The header is rewritten in place while it is still in the buffer, which it
        // is until the first flush (the end of the first page by default).
        if (out.flushed == 0 && out.used >= 9) {
            out.buffer[7] = static_cast<unsigned char>(PdfHeaderVersionDigit(compatibility));
        } else if (PdfHeaderVersionDigit(compatibility) !=
                   PdfHeaderVersionDigit(document->compatibility)) {
            PdfErrorHook(document, kPdfErrState,
                         "PDF version level %d comes too late: the header is already written",
                         compatibility);
            return 0;
        }
    }
    document->compatibility = compatibility;
    return 1;
} catch (...) {
    return PdfThrown(document, 0);
}

int PdfSetCompressLevel(PdfDocument* document, int level) try {
    if (!PdfIsValid(document)) return 0;
    if (level < 0 || level > 9) {
        PdfErrorHook(document, kPdfErrArgument, "compression level %d refused: 0 to 9", level);
        return 0;
    }
    if (level == document->compressLevel) return 1;
    PdfPageState& page = document->page;
    if (PdfCurrentScope(document) == kPdfScopePage && page.contentState != PdfContentState::kNone) {
        if (page.contentState == PdfContentState::kPath) {
            // A path cannot be split across two streams.
            PdfErrorHook(document, kPdfErrState,
                         "compression level cannot change inside an open path");
            return 0;
        }
        PdfEndContentStream(document);
        document->compressLevel = level;
        PdfBeginContentStream(document);
        return 1;
    }
    document->compressLevel = level;
    return 1;
} catch (...) {
    return PdfThrown(document, 0);
}

const unsigned char* PdfGetOutputBuffer(PdfDocument* document, int64_t* size) try {
    if (!PdfIsValid(document)) {
        if (size) *size = 0;
        return nullptr;
    }
    if (size) *size = static_cast<int64_t>(document->output.used);
    return document->output.buffer.data();
} catch (...) {
    return PdfThrown(document, nullptr);
}

void PdfSetViewerOptions(PdfDocument* document, int pageMode, int openAction, int preferences,
                         int openPage) try {
    if (!PdfIsValid(document)) return;
    if (pageMode > 0) document->catalog.pageMode = pageMode;
    if (openAction > 0) document->catalog.openAction = openAction;
    document->catalog.viewerPreferences |= preferences;
    document->catalog.openPage = openPage;
} catch (...) {
    PdfThrown(document);
}

void PdfSetPageRotation(PdfDocument* document, int degrees) try {
    if (PdfIsValid(document)) document->pageRotation = degrees;
} catch (...) {
    PdfThrown(document);
}

void PdfSetIgnoreImageMask(PdfDocument* document, int value) try {
    if (PdfIsValid(document)) document->ignoreImageMask = value;
} catch (...) {
    PdfThrown(document);
}

int PdfWrittenPageCount(PdfDocument* document) try {
    return PdfIsValid(document) ? document->pages.pageCount : 0;
} catch (...) {
    return PdfThrown(document, 0);
}
