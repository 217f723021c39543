#pragma once
// The object copier's state: in an output, the copy session under way; in a source,
// its bytes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct PdfDocument;
struct PdfCopySession;
class PdfCopierSource;

// The form of an output whose pages were copied: the fields copied so far that
// have no parent, and the entries the first source with fields gave its form.
struct PdfCopiedForm {
    std::vector<int32_t> fields;  // output object numbers, in the order copied
    std::string entries;          // "/DR ... /DA ... /NeedAppearances ..."
    bool resourcesTaken = false;
};

struct PdfObjectCopier {
    PdfObjectCopier();
    ~PdfObjectCopier();  // where a session is a whole type
    PdfObjectCopier(const PdfObjectCopier&) = delete;
    PdfObjectCopier& operator=(const PdfObjectCopier&) = delete;
    std::unique_ptr<PdfCopySession> session;
    // A source's bytes, kept while it is read, so that the many outputs of one
    // split read the file once.
    std::unique_ptr<PdfCopierSource> sourceBytes;
    PdfCopiedForm form;
};

namespace tess::engine {

void PdfResetObjectCopier(PdfDocument* document);
void PdfFreeObjectCopier(PdfDocument* document);
// The catalog's "/AcroForm" entry of an output with copied form fields.
void PdfWriteCopiedForm(PdfDocument* document);

}  // namespace tess::engine
