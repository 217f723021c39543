#pragma once
// The object copier's state: in an output, the copy session under way; in a source,
// its bytes.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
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

// The optional content of an output whose pages were copied: the groups copied,
// each with its state in its source's default configuration, and the output's
// configuration (the first source's, with the later sources' groups added).
struct PdfCopiedOptionalContent {
    struct Group {
        int32_t number = 0;  // in the output
        bool on = true;
    };
    std::vector<Group> groups;  // in the order of the sources' /OCGs
    std::string order;          // the items of /Order, every source's in turn
    bool ordered = false;       // whether a source gave an /Order
    std::string locked;         // the items of /Locked
    std::string radioGroups;    // the items of /RBGroups
    std::string configEntries;  // the first source's other entries of /D
    std::string otherEntries;   // and of its /OCProperties (/Configs)
    bool configTaken = false;
    // (source file name, source group key) -> the group in the output.
    std::map<std::pair<std::string, uint64_t>, int32_t> shared;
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
    PdfCopiedOptionalContent optionalContent;
};

namespace tess::engine {

void PdfResetObjectCopier(PdfDocument* document);
void PdfFreeObjectCopier(PdfDocument* document);
// The catalog's "/AcroForm" entry of an output with copied form fields.
void PdfWriteCopiedForm(PdfDocument* document);
// The catalog's "/OCProperties" entry of an output with copied optional content.
void PdfWriteCopiedOptionalContent(PdfDocument* document);
// Ends the copy session under way, if any (its optional content is taken first).
void PdfCloseCopySession(PdfDocument* document);

}  // namespace tess::engine
