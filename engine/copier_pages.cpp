// Copying pages of a source file into a new file: the number map keyed by each
// source object's number and generation, a worklist instead of recursion, and the
// rewriting of every reference of a copied text to its new number or to null.
#include <memory>
#include <string>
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

// Writes past this many buffered bytes are handed on before a copied object goes in.
constexpr size_t kFlushBefore = 1u << 20;

// The output's text for one reference: its new number, or null for an object the
// output does not get (missing, free, a page not copied, a back-pointer to an
// object not copied).
std::string Replacement(PdfDocument* output, PdfCopySession& s, const PdfCopiedReference& ref,
                        bool follow) {
    const uint64_t key = PdfCopyKey(ref.number, ref.generation);
    auto mapped = s.map.find(key);
    if (mapped != s.map.end())
        return std::to_string(PdfWrittenNumber(output, mapped->second)) + " 0 R";
    if ((ref.parentKey && !follow) || s.bytes->IsPage(ref.number)) return "null";
    const auto& objects = s.source->existing.objects;
    auto it = objects.find(ref.number);
    if (it == objects.end() || it->second.free || it->second.generation != ref.generation ||
        it->second.offset < 0)
        return "null";
    int32_t number = PdfAllocObjectNumber(output);
    if (number <= 0) return "null";
    s.map.emplace(key, number);
    s.work.emplace_back(ref.number, ref.generation);
    return std::to_string(PdfWrittenNumber(output, number)) + " 0 R";
}

void WriteObject(PdfDocument* output, int32_t number, const std::string& body) {
    if (output->output.used > kFlushBefore) PdfFlushOutput(output);
    PdfBeginObject(output, number);
    PdfWriteString(output, body);
    PdfWriteString(output, "\r\n");
}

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
        if (!s.bytes->Load(number, generation, &text, &walk) || PdfObjectBody(text).empty()) {
            // Unreadable, or no whole value: the references already written to it
            // read as null.
            WriteObject(output, target, " null endobj");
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
                WriteObject(output, target, " null endobj");
                continue;
            }
            text = own;
            PdfMarkFormReferences(s, text, walk, &marks);
        }
        PdfNoteCopiedField(output, text, target);
        WriteObject(output, target,
                    PdfRewriteRange(output, s, text, walk, walk.bodyStart, walk.end, marks));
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

}  // namespace

int PdfBeginPageCopy(PdfDocument* output, PdfDocument* source, const int32_t* pages,
                     int32_t count) try {
    if (!PdfIsValid(output) || !PdfIsValid(source) || output == source) return 0;
    output->copier.session.reset();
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
    // The page's own /Parent goes; the output's Pages node is written in its place.
    const size_t dict = PdfObjectDictStart(text);
    // A dictionary whose entries cannot be read to its end may be a damaged page
    // tree node whose /Kids the reader never saw; copied, it would be no page.
    std::vector<std::string_view> keys;
    if (dict == kPdfNoPos || !PdfDictKeys(text, dict, &keys)) return -1;
    PdfDictEntry parent;
    if (PdfFindDictEntry(text, dict, "/Parent", &parent))
        text.erase(parent.key, parent.valueEnd - parent.key);
    InlineAnnotsArray(s, &text, dict);
    const int32_t objectNumber = existing.pageNumbers[index];
    const int32_t generation = PdfOldGeneration(s.source, objectNumber);
    PdfObjectWalk walk;
    // A page whose dictionary does not close before its "endobj" would not be a page
    // of the output.
    if (!s.bytes->WalkPage(text, objectNumber, generation, &walk) ||
        PdfObjectBody(std::string_view(text).substr(0, walk.end)).empty())
        return -1;
    PdfReferenceMarks marks;
    PdfMarkFormReferences(s, text, walk, &marks);
    MarkAnnotationsLeftOut(s, text, dict, walk, &marks);
    std::string body = PdfRewriteRange(output, s, text, walk, walk.bodyStart, walk.end, marks);

    PdfPageTables& pages = output->pages;
    const int32_t leaf = PdfNextPagesLeaf(output);
    ++pages.pageCount;
    while (static_cast<size_t>(pages.pageCount) >= pages.pageObjects.size())
        PdfGrowPageTable(output);
    pages.pageObjects[static_cast<size_t>(pages.pageCount)] = number;
    // The dictionary starts at the same place in the rewritten body.
    body.insert(dict - walk.bodyStart + 2,
                "/Parent " + std::to_string(PdfWrittenNumber(output, leaf)) + " 0 R ");
    WriteObject(output, number, body);
    PdfDrainCopyWork(output, s);
    PdfTakeFormResources(output, s);
    PdfDrainCopyWork(output, s);
    return PdfFlushOutput(output) && !output->output.failed ? 1 : 0;
} catch (...) {
    return PdfThrown(output, 0);
}

void PdfEndPageCopy(PdfDocument* output) {
    if (PdfIsValid(output)) output->copier.session.reset();
}

namespace tess::engine {

void PdfResetObjectCopier(PdfDocument* document) {
    document->copier.session.reset();
    document->copier.sourceBytes.reset();
    document->copier.form = PdfCopiedForm{};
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

std::string PdfRewriteRange(PdfDocument* output, PdfCopySession& s, std::string_view text,
                            const PdfObjectWalk& walk, size_t from, size_t to,
                            const PdfReferenceMarks& marks) {
    std::string out;
    out.reserve(to - from + 16);
    for (size_t i = 0; i < walk.references.size(); ++i) {
        const PdfCopiedReference& ref = walk.references[i];
        if (ref.at < from || ref.end > to) continue;
        const PdfReferenceMark mark = i < marks.size() ? marks[i] : PdfReferenceMark::kRewrite;
        out.append(text.substr(from, ref.at - from));
        if (mark != PdfReferenceMark::kDrop)
            out += Replacement(output, s, ref, mark == PdfReferenceMark::kFollow);
        from = ref.end;
    }
    out.append(text.substr(from, to - from));
    return out;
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
