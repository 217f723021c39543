// Copying pages of a source file into a new file: the number map keyed by each
// source object's number and generation, and a worklist instead of recursion.
#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/lower.h"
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

// Writes every object the worklist holds, and those they refer to in turn. 0, or
// the number of the first object that the source lists but that cannot be read
// (its text or its stream's end is damaged): the page is then not copied whole,
// and the work stops there.
int32_t PdfDrainCopyWork(PdfDocument* output, PdfCopySession& s) {
    while (!s.work.empty() && !output->output.failed) {
        auto [number, generation] = s.work.front();
        s.work.pop_front();
        const int32_t target = s.map[PdfCopyKey(number, generation)];
        std::string_view text;
        PdfObjectWalk walk;
        if (!s.bytes->Load(number, generation, &text, &walk)) return number;
        // Marking reads other objects, which may move the source's window: the
        // text is kept apart first.
        std::string own;
        PdfReferenceMarks marks;
        PdfTextEdits edits;
        if (NamesDestination(text) || PdfFormMarksNeeded(text, walk)) {
            own = std::string(text);
            if (PdfInlineNamedDestination(s, &own) &&
                !s.bytes->WalkText(own, number, generation, &walk)) {
                PdfWriteCopiedObject(output, s, target, {}, walk, false);
                continue;
            }
            text = own;
            PdfMarkFormReferences(s, text, walk, &marks, &edits);
        }
        const bool readable = PdfCopiedObjectEdits(text, walk, &edits);
        if (readable) PdfNoteCopiedField(output, text, target);
        PdfWriteCopiedObject(output, s, target, text, walk, readable, marks, std::move(edits));
    }
    return 0;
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
int PageNotCopied(PdfDocument* output, size_t index, const std::string& why) {
    PdfErrorHook(output, kPdfErrFile, "page %d of the source cannot be copied: %s",
                 static_cast<int>(index + 1), why.c_str());
    return -1;
}

constexpr const char* kDamagedPage = "its page dictionary is damaged";

// What the output held before a page was copied: a page that cannot be copied
// whole goes with every object written for it, so that a later page that uses
// one of them copies it again (or fails the same way) instead of finding a null.
struct CopyPoint {
    int64_t position = 0;
    int32_t lastObject = 0;
    size_t fields = 0;
    std::string formEntries;
    bool formResourcesTaken = false;

    explicit CopyPoint(PdfDocument* output)
        : position(PdfOutputPosition(output)),
          lastObject(output->objects.last),
          fields(output->copier.form.fields.size()),
          formEntries(output->copier.form.entries),
          formResourcesTaken(output->copier.form.resourcesTaken) {}

    void Restore(PdfDocument* output, PdfCopySession& s) const {
        // Where the file cannot be cut, the objects stay, named by nothing.
        PdfCutBackTo(output, position, lastObject);
        for (auto it = s.map.begin(); it != s.map.end();)
            it = it->second > lastObject ? s.map.erase(it) : std::next(it);
        s.work.clear();
        PdfCopiedForm& form = output->copier.form;
        form.fields.resize(std::min(form.fields.size(), fields));
        form.entries = formEntries;
        form.resourcesTaken = formResourcesTaken;
    }
};

// Makes the page's /Type read /Page: a page whose type is missing or misspelt
// would be no page to a reader that goes by it.
void TypeAsPage(std::string_view text, const std::vector<PdfDictEntry>& entries, size_t dict,
                PdfTextEdits* edits) {
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (PdfNameChars(text.substr(entry->key, entry->keyEnd - entry->key)) != "Type") continue;
        if (text.substr(entry->value, entry->valueEnd - entry->value) == "/Page") return;
        PdfReplaceWhole(edits, entry->value, entry->valueEnd, "/Page");
        return;
    }
    edits->push_back({dict + 2, dict + 2, "/Type /Page "});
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
        return PageNotCopied(output, index, kDamagedPage);
    // The page's own /Parent goes (every one, should it have more, however its
    // name is spelt: "/Par#65nt" is the same key); the output's Pages node is
    // written in its place.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        const std::string key =
            PdfNameChars(std::string_view(text).substr(entry->key, entry->keyEnd - entry->key));
        if (tess::common::EqualsNoCase(key, "Parent"))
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
        return PageNotCopied(output, index, kDamagedPage);
    if (!PdfDictEntries(text, dict, &entries)) return PageNotCopied(output, index, kDamagedPage);
    TypeAsPage(text, entries, dict, &edits);
    PdfReferenceMarks marks;
    PdfMarkFormReferences(s, text, walk, &marks, &edits);
    MarkAnnotationsLeftOut(s, text, dict, walk, &marks);

    // The page object is written last, once everything it uses was copied whole.
    const CopyPoint point(output);
    std::string value = PdfRewriteRange(output, s, text, walk, walk.valueStart, walk.valueEnd,
                                        marks, std::move(edits));
    int32_t damaged = PdfDrainCopyWork(output, s);
    if (damaged == 0) {
        PdfTakeFormResources(output, s);
        damaged = PdfDrainCopyWork(output, s);
    }
    if (damaged != 0 && !output->output.failed) {
        point.Restore(output, s);
        return PageNotCopied(output, index,
                             "object " + std::to_string(damaged) + " that it uses is damaged");
    }
    PdfPageTables& pages = output->pages;
    const int32_t leaf = PdfNextPagesLeaf(output);
    ++pages.pageCount;
    PdfForgetPageMarks(output);
    while (static_cast<size_t>(pages.pageCount) >= pages.pageObjects.size())
        PdfGrowPageTable(output);
    pages.pageObjects[static_cast<size_t>(pages.pageCount)] = number;
    value.insert(2, "/Parent " + std::to_string(PdfWrittenNumber(output, leaf)) + " 0 R ");
    PdfWriteObjectValue(output, number, value, text, walk);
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
