#pragma once
// The object copier's state: in an output, the copy session under way; in a source,
// its bytes.
#include <memory>

struct PdfDocument;
struct PdfCopySession;
class PdfCopierSource;

struct PdfObjectCopier {
    PdfObjectCopier();
    ~PdfObjectCopier();  // where a session is a whole type
    PdfObjectCopier(const PdfObjectCopier&) = delete;
    PdfObjectCopier& operator=(const PdfObjectCopier&) = delete;
    std::unique_ptr<PdfCopySession> session;
    // A source's bytes, kept while it is read, so that the many outputs of one
    // split read the file once.
    std::unique_ptr<PdfCopierSource> sourceBytes;
};

void PdfResetObjectCopier(PdfDocument* document);
void PdfFreeObjectCopier(PdfDocument* document);
