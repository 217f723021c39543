// Creating, opening and closing documents; document information; page begin/end.
#include <memory>
#include <string>
#include <utility>

#include "api/conv.h"
#include "api/conv_document.h"
#include "api/entry_guard.h"
#include "api/pdf_text.h"
#include "api/split_merge.h"
#include "api/stamp_draw.h"
#include "engine/pdf.h"

namespace tess::api {

void PdfDocumentEnd::operator()(PdfDocument* pdf) const {
    PdfEndDocument(pdf);
}

void ConvResetPageState(ConvDocument& doc, bool full) {
    static_cast<ConvPageSettings&>(doc) = ConvPageSettings{};
    if (full) static_cast<ConvPageState&>(doc) = ConvPageState{};
}

void ConvBeginPage(ConvDocument& doc, double width, double height, ConvPageOpenKind kind) {
    doc.pageOpen = 1;
    doc.pageOpenKind = kind;
    doc.pageEverBegun = true;
    PdfBeginPage(doc.pdf.get(), static_cast<float>(width), static_cast<float>(height));
}

void ConvSetTextOrigin(ConvDocument& doc) {
    PdfSetTextPos(doc.pdf.get(), static_cast<float>(doc.textOriginX),
                  static_cast<float>(doc.pageHeight - doc.textOriginY));
}

void ConvEndPage(ConvDocument& doc) {
    if (!doc.pageOpen) return;
    if (!doc.bookmarkText.empty()) {
        PdfAddBookmark(doc.pdf.get(), PdfTextArgument(doc.bookmarkText).c_str(), 0, 1);
        doc.bookmarkText.clear();
    }
    PdfEndPage(doc.pdf.get());
    ++doc.pagesWritten;
    doc.pageOpen = 0;
    doc.pageOpenKind = ConvPageOpenKind::kNoPage;
}

}  // namespace tess::api

using namespace tess::api;

namespace {

// A handle for a new document that `open` attaches to `path`. The refusals come
// first, so that the engine neither creates nor touches a file it would not keep.
// The engine's reason for a refusal is kept as the last failure.
int OpenDocumentHandle(const char* path, int (*open)(PdfDocument*, const char*),
                       ConvDocumentType type) {
    ConvRecordFailure("");
    std::string canonical;
    if (!ConvPathCanOpen(path, &canonical)) return 0;
    PdfDocument* pdf = ConvAttachedDocument([&](PdfDocument* fresh) { return open(fresh, path); },
                                            "cannot open it");
    if (!pdf) return 0;
    return ConvAdoptDocument(pdf, type, std::move(canonical));
}

// Records the engine's last report on `pdf` as the failure of an operation on
// the document, whose own file is `own`: that file is the one the operation is
// about, told by the kind alone.
void RecordRefusal(PdfDocument* pdf, const char* fallback, const char* own = nullptr) {
    tess::common::Failure why = ConvEngineFailure(pdf, fallback, own);
    if (why.output()) why.file.clear();
    ConvRecordFailure(std::move(why));
}

}  // namespace

tess::common::Failure tess::api::ConvEngineFailure(PdfDocument* pdf, const char* fallback,
                                                   const char* own) {
    tess::common::Failure why{.file = PdfGetErrorFile(pdf), .cause = PdfGetErrorCause(pdf)};
    if (why.cause.empty()) why.cause = fallback;
    if (!why.file.empty() && why.file == (own ? own : PdfGetFileName(pdf)))
        why.kind = tess::common::FailureKind::kOutput;
    return why;
}

int tess::api::ConvEngineRefused(PdfDocument* pdf, const char* fallback, int result) {
    RecordRefusal(pdf, fallback);
    return result;
}

int tess::api::ConvEndDocument(PdfDocument* pdf) {
    // The file's name is let go by the finish; the reason is read before the
    // record goes.
    const std::string own = PdfGetFileName(pdf);
    const int written = PdfFinishDocument(pdf) == 1 ? 1 : 0;
    if (!written) RecordRefusal(pdf, "cannot write", own.c_str());
    PdfEndDocument(pdf);
    return written;
}

PdfDocument* tess::api::ConvAttachedDocument(const std::function<int(PdfDocument*)>& attach,
                                             const char* fallback, std::optional<int>* answer) {
    PdfDocument* pdf = PdfNewDocument();
    if (!pdf) {
        ConvRecordFailure("out of memory");
        return nullptr;
    }
    const int result = attach(pdf);
    if (answer) *answer = result;
    if (result == 1) return pdf;
    ConvEngineRefused(pdf, fallback);
    PdfDeleteDocument(pdf);
    return nullptr;
}

int tess::api::ConvAdoptDocument(PdfDocument* pdf, ConvDocumentType type, std::string canonical) {
    auto doc = std::make_unique<ConvDocument>();
    doc->pdf.reset(pdf);
    doc->documentType = type;
    doc->canonicalPath = std::move(canonical);
    ConvResetPageState(*doc, true);
    return ConvAllocHandle(std::move(doc));
}

int ConvCreateDocument(const char* path) try {
    return OpenDocumentHandle(path, PdfOpenOutputFile, ConvDocumentType::kDocNew);
} catch (...) {
    return ConvThrown(0);
}

int ConvOpenDocumentForAppend(const char* path) try {
    return OpenDocumentHandle(path, PdfAttachAppend, ConvDocumentType::kDocAppend);
} catch (...) {
    return ConvThrown(0);
}

int ConvCloseDocument(int handle) try {
    ConvRecordFailure("");
    ConvDocument* doc = ConvDocumentOf(handle);
    if (!doc) return 0;
    ConvEndPage(*doc);
    ConvResetPageState(*doc, true);
    std::unique_ptr<ConvDocument> owned = ConvReleaseHandle(handle);
    if (ConvIsCopyDocument(*owned)) {
        const int result = owned->documentType == ConvDocumentType::kDocSplitSource
                               ? ConvRunSplit(*owned)
                               : ConvRunMerge(*owned);
        // A source was only read; a merge that wrote nothing leaves no file.
        PdfDeleteDocument(owned->pdf.release());
        // A merge input left out was logged: the merge itself succeeded.
        if (result == 1) ConvRecordFailure("");
        return result == 1 ? 1 : 0;
    }
    const bool stamping = owned->documentType == ConvDocumentType::kDocStamp;
    if ((owned->documentType == ConvDocumentType::kDocAppend && owned->pagesWritten == 0) ||
        (stamping && owned->stamps.empty())) {
        // Nothing to add: the existing file stays, or goes back to, exactly what it
        // was (whatever a discarded page flushed is cut off again).
        PdfDeleteDocument(owned->pdf.release());
        return 1;
    }
    if (stamping && PdfExistingPageCount(owned->pdf.get()) <= 0) {
        // Stamps with no page to go on: an update would hold nothing but a new Info.
        PdfDeleteDocument(owned->pdf.release());
        ConvRecordFailure("the file has no pages to stamp");
        return 0;
    }
    bool drawn = true;
    const bool stamped = !stamping || ConvDrawStamps(*owned, &drawn);
    if (!drawn) {
        // Not one stamp found room on any page: the update would hold empty
        // drawings, unused resources and a new Info. The file goes back to exactly
        // what it was; the reason was recorded.
        PdfDeleteDocument(owned->pdf.release());
        return 0;
    }
    return ConvEndDocument(owned->pdf.release()) == 1 && stamped ? 1 : 0;
} catch (...) {
    return ConvThrown(0);
}

int ConvDiscardPage(int handle) try {
    ConvRecordFailure("");
    ConvDocument* doc = ConvDocumentOf(handle);
    if (!doc) return 0;
    if (!doc->pageOpen) return ConvRefused("no page is open");
    doc->bookmarkText.clear();
    const int result = PdfDiscardPage(doc->pdf.get());
    if (result != 1) ConvEngineRefused(doc->pdf.get(), "the page could not be discarded");
    doc->pageOpen = 0;
    doc->pageOpenKind = ConvPageOpenKind::kNoPage;
    ConvResetPageState(*doc, false);
    return result;
} catch (...) {
    return ConvThrown(0);
}

int ConvRemovePagesAfter(int handle, int keep) try {
    ConvRecordFailure("");
    ConvDocument* doc = ConvDocumentOf(handle);
    if (!doc) return 0;
    if (doc->documentType != ConvDocumentType::kDocNew &&
        doc->documentType != ConvDocumentType::kDocAppend)
        return ConvRefused("only a new document or a file appended to has pages to take back");
    ConvEndPage(*doc);
    ConvResetPageState(*doc, false);
    if (PdfRemovePagesAfter(doc->pdf.get(), keep) != 1)
        return ConvRefused(
            ("pages written: " + std::to_string(PdfWrittenPageCount(doc->pdf.get())) +
             ", fewer than the " + std::to_string(keep) + " to keep")
                .c_str());
    // An append whose pages were all taken back has nothing to add at its close.
    doc->pagesWritten = PdfWrittenPageCount(doc->pdf.get());
    return 1;
} catch (...) {
    return ConvThrown(0);
}

int ConvSetDocInfo(int handle, const char* title, const char* subject, const char* author,
                   const char* keywords, const char* creator) try {
    ConvRecordFailure("");
    ConvDocument* doc = ConvDocumentOf(handle);
    if (!doc) return 0;
    const char* keys[] = {"Title", "Subject", "Author", "Keywords", "Creator"};
    const char* values[] = {title, subject, author, keywords, creator};
    for (int i = 0; i < 5; ++i)
        if (values[i] && *values[i])
            PdfSetInfo(doc->pdf.get(), keys[i], PdfTextArgument(values[i]).c_str());
    return 1;
} catch (...) {
    return ConvThrown(0);
}
