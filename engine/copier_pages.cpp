// Copying pages of a source file into a new file: the number map keyed by each
// source object's number and generation, and a worklist instead of recursion.
#include <strings.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/copier.h"
#include "engine/copier_session.h"
#include "engine/copier_source.h"
#include "engine/document.h"
#include "engine/reader/scanner.h"
#include "engine/reader/window.h"

using namespace tess::engine;

PdfObjectCopier::PdfObjectCopier() = default;
PdfObjectCopier::~PdfObjectCopier() = default;

namespace {

// Whether the object may be a link or a go-to action whose destination is a name.
bool NamesDestination(std::string_view text) {
    const size_t dict = PdfObjectDictStart(text);
    PdfDictEntry entry;
    return dict != kPdfNoPos && (PdfFindDictEntry(text, dict, "/Dest", &entry) ||
                                 PdfFindDictEntry(text, dict, "/A", &entry) ||
                                 PdfFindDictEntry(text, dict, "/D", &entry));
}

}  // namespace

namespace {

// Writes every object the worklist holds, and those they refer to in turn.
void PdfDrainCopyWork(PdfDocument* output, PdfCopySession& s) {
    while (!s.work.empty() && !output->output.failed) {
        auto [number, generation] = s.work.front();
        s.work.pop_front();
        const int32_t target = s.map[PdfCopyKey(number, generation)];
        std::string_view text;
        PdfObjectWalk walk;
        if (!s.bytes->Load(number, generation, &text, &walk)) {
            PdfWriteCopiedObject(output, s, target, {}, walk, false);
            continue;
        }
        // Marking reads other objects, which may move the source's window: the
        // text is kept apart first.
        std::string own;
        PdfReferenceMarks marks;
        if (NamesDestination(text) || PdfFormMarksNeeded(text, walk)) {
            own = std::string(text);
            if (PdfInlineNamedDestination(s, &own) &&
                !s.bytes->WalkText(own, number, generation, &walk)) {
                PdfWriteCopiedObject(output, s, target, {}, walk, false);
                continue;
            }
            text = own;
            PdfMarkFormReferences(s, text, walk, &marks);
        }
        PdfTextEdits edits;
        const bool readable = PdfCopiedObjectEdits(text, walk, &edits);
        if (readable) PdfNoteCopiedField(output, text, target);
        PdfWriteCopiedObject(output, s, target, text, walk, readable, marks, std::move(edits));
    }
}

// Marks the references of the page's own /Annots array whose annotations link to
// pages left out: they are left out of the output's page too.
void MarkAnnotationsLeftOut(PdfCopySession& s, const std::string& page, size_t dict,
                            const PdfObjectWalk& walk, PdfReferenceMarks* marks) {
    marks->resize(walk.references.size(), PdfReferenceMark::kRewrite);
    PdfDictEntry annots;
    if (!PdfFindDictEntry(page, dict, "/Annots", &annots)) return;
    for (size_t i = 0; i < walk.references.size(); ++i) {
        const PdfCopiedReference& ref = walk.references[i];
        if (ref.at >= annots.value && ref.end <= annots.valueEnd && page[annots.value] == '[' &&
            PdfLinkLeadsToPageLeftOut(s, ref))
            (*marks)[i] = PdfReferenceMark::kDrop;
    }
}

// A page's /Annots held in an object of its own is written into the page, so that
// its links can be looked at one by one.
void InlineAnnotsArray(PdfCopySession& s, std::string* page, size_t dict) {
    PdfDictEntry annots;
    if (!PdfFindDictEntry(*page, dict, "/Annots", &annots)) return;
    int32_t number = 0, generation = 0;
    if (!PdfParseReference(
            std::string_view(*page).substr(annots.value, annots.valueEnd - annots.value), &number,
            &generation))
        return;
    std::string_view text;
    PdfObjectWalk walk;
    if (!s.bytes->Load(number, generation, &text, &walk)) return;
    std::string_view body = PdfObjectBody(text);
    if (body.empty() || body[0] != '[') return;
    page->replace(annots.value, annots.valueEnd - annots.value, std::string(body));
}

// A page passed over keeps why on the output, for a caller that stops at it.
int PageNotCopied(PdfDocument* output, size_t index) {
    PdfErrorHook(output, kPdfErrFile,
                 "page %d of the source cannot be copied: its page dictionary is damaged",
                 static_cast<int>(index + 1));
    return -1;
}

}  // namespace

int PdfBeginPageCopy(PdfDocument* output, PdfDocument* source, const int32_t* pages,
                     int32_t count) try {
    if (!PdfIsValid(output) || !PdfIsValid(source) || output == source) return 0;
    PdfCloseCopySession(output);
    if (source->openMode != PdfOpenMode::kRead || output->openMode != PdfOpenMode::kNew ||
        PdfCurrentScope(output) != kPdfScopeDocument || count < 0 || (count > 0 && !pages))
        return 0;
    auto session = std::make_unique<PdfCopySession>();
    session->source = source;
    if (!source->copier.sourceBytes) {
        auto bytes = std::make_unique<PdfCopierSource>();
        if (!bytes->Open(source)) return 0;
        source->copier.sourceBytes = std::move(bytes);
    }
    session->bytes = source->copier.sourceBytes.get();
    PdfShareCopiedGroups(output, *session);
    const PdfExistingFile& existing = source->existing;
    for (int32_t i = 0; i < count; ++i) {
        int32_t page = pages[i];
        if (page < 1 || static_cast<size_t>(page) > existing.pageTexts.size()) continue;
        const size_t index = static_cast<size_t>(page - 1);
        const int32_t objectNumber = existing.pageNumbers[index];
        auto it = existing.objects.find(objectNumber);
        const int32_t generation = it == existing.objects.end() ? 0 : it->second.generation;
        int32_t number = PdfAllocObjectNumber(output);
        if (number <= 0) return 0;
        // A page taken twice is a second page object over the same contents.
        session->map.emplace(PdfCopyKey(objectNumber, generation), number);
        session->planPages.push_back(index);
        session->planNumbers.push_back(number);
    }
    output->copier.session = std::move(session);
    return 1;
} catch (...) {
    return PdfThrown(output, 0);
}

int32_t PdfPageCopiesLeft(PdfDocument* output) {
    if (!PdfIsValid(output) || !output->copier.session) return 0;
    const PdfCopySession& s = *output->copier.session;
    return static_cast<int32_t>(s.planPages.size() - s.next);
}

int PdfCopyNextPage(PdfDocument* output) try {
    if (PdfPageCopiesLeft(output) <= 0 || output->output.failed ||
        PdfCurrentScope(output) != kPdfScopeDocument)
        return 0;
    PdfCopySession& s = *output->copier.session;
    const size_t index = s.planPages[s.next];
    const int32_t number = s.planNumbers[s.next];
    ++s.next;
    const PdfExistingFile& existing = s.source->existing;
    std::string text = existing.pageTexts[index];
    const size_t dict = PdfObjectDictStart(text);
    // A dictionary whose entries cannot be read to its end may be a damaged page
    // tree node whose /Kids the reader never saw; copied, it would be no page.
    std::vector<PdfDictEntry> entries;
    if (dict == kPdfNoPos || !PdfDictEntries(text, dict, &entries))
        return PageNotCopied(output, index);
    // The page's own /Parent goes (every one, should it have more, however its
    // name is spelt: "/Par#65nt" is the same key); the output's Pages node is
    // written in its place.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        const std::string key =
            PdfNameChars(std::string_view(text).substr(entry->key, entry->keyEnd - entry->key));
        if (strcasecmp(key.c_str(), "Parent") == 0)
            text.erase(entry->key, entry->valueEnd - entry->key);
    }
    InlineAnnotsArray(s, &text, dict);
    const int32_t objectNumber = existing.pageNumbers[index];
    const int32_t generation = PdfOldGeneration(s.source, objectNumber);
    PdfObjectWalk walk;
    PdfTextEdits edits;
    // A page whose dictionary does not close before its "endobj" would not be a page
    // of the output.
    if (!s.bytes->WalkPage(text, objectNumber, generation, &walk) || walk.valueStart != dict ||
        !PdfCopiedObjectEdits(text, walk, &edits))
        return PageNotCopied(output, index);
    PdfReferenceMarks marks;
    PdfMarkFormReferences(s, text, walk, &marks);
    MarkAnnotationsLeftOut(s, text, dict, walk, &marks);

    PdfPageTables& pages = output->pages;
    const int32_t leaf = PdfNextPagesLeaf(output);
    ++pages.pageCount;
    PdfForgetPageMarks(output);
    while (static_cast<size_t>(pages.pageCount) >= pages.pageObjects.size())
        PdfGrowPageTable(output);
    pages.pageObjects[static_cast<size_t>(pages.pageCount)] = number;
    edits.push_back({dict + 2, dict + 2,
                     "/Parent " + std::to_string(PdfWrittenNumber(output, leaf)) + " 0 R "});
    PdfWriteCopiedObject(output, s, number, text, walk, true, marks, std::move(edits));
    PdfDrainCopyWork(output, s);
    PdfTakeFormResources(output, s);
    PdfDrainCopyWork(output, s);
    return PdfFlushOutput(output) && !output->output.failed ? 1 : 0;
} catch (...) {
    return PdfThrown(output, 0);
}

void PdfEndPageCopy(PdfDocument* output) try {
    if (PdfIsValid(output)) PdfCloseCopySession(output);
} catch (...) {
    output->copier.session.reset();
    PdfThrown(output);
}

namespace tess::engine {

void PdfResetObjectCopier(PdfDocument* document) {
    document->copier.session.reset();
    document->copier.sourceBytes.reset();
    document->copier.form = PdfCopiedForm{};
    document->copier.optionalContent = PdfCopiedOptionalContent{};
}

void PdfCloseCopySession(PdfDocument* document) {
    if (!document->copier.session) return;
    PdfTakeOptionalContent(document, *document->copier.session);
    document->copier.session.reset();
}

void PdfFreeObjectCopier(PdfDocument* document) {
    PdfResetObjectCopier(document);
}

uint64_t PdfCopyKey(int32_t number, int32_t generation) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(number)) << 32) |
           static_cast<uint32_t>(generation);
}

bool PdfPageLeftOut(const PdfCopySession& s, int32_t number, int32_t generation) {
    return s.bytes->IsPage(number) && !s.map.count(PdfCopyKey(number, generation));
}

bool PdfCopyResolve(PdfCopySession& s, std::string_view value, std::string* out) {
    int32_t number = 0, generation = 0;
    if (!PdfParseReference(value, &number, &generation)) {
        *out = std::string(value);
        return true;
    }
    std::string_view text;
    PdfObjectWalk walk;
    if (!s.bytes->Load(number, generation, &text, &walk)) return false;
    *out = std::string(PdfObjectBody(text));
    return !out->empty();
}

}  // namespace tess::engine
