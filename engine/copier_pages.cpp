// Copying pages of a source file into a new file: the number map keyed by each
// source object's number and generation, a worklist instead of recursion, and the
// rewriting of every reference of a copied text to its new number or to null.
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/copier.h"
#include "engine/copier_source.h"
#include "engine/document.h"
#include "engine/reader/scanner.h"
#include "engine/reader/window.h"

struct PdfCopySession {
    PdfDocument* source = nullptr;
    PdfCopierSource* bytes = nullptr;  // the source's own
    // (number << 32 | generation) of a source object -> its number in the output.
    std::unordered_map<uint64_t, int32_t> map;
    // Object numbers of every page of the source.
    std::unordered_set<int32_t> sourcePages;
    std::vector<size_t> planPages;     // 0-based page indexes of the source
    std::vector<int32_t> planNumbers;  // their page objects in the output
    size_t next = 0;
    std::deque<std::pair<int32_t, int32_t>> work;  // source objects still to write
};

PdfObjectCopier::PdfObjectCopier() = default;
PdfObjectCopier::~PdfObjectCopier() = default;

void PdfResetObjectCopier(PdfDocument* document) {
    document->copier.session.reset();
    document->copier.sourceBytes.reset();
}

void PdfFreeObjectCopier(PdfDocument* document) {
    PdfResetObjectCopier(document);
}

namespace {

// Writes past this many buffered bytes are handed on before a copied object goes in.
constexpr size_t kFlushBefore = 1u << 20;

uint64_t Key(int32_t number, int32_t generation) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(number)) << 32) |
           static_cast<uint32_t>(generation);
}

// The output's text for one reference: its new number, or null for an object the
// output does not get (missing, free, a page not copied, a back-pointer to an
// object not copied).
std::string Replacement(PdfDocument* output, PdfCopySession& s, const PdfCopiedReference& ref) {
    const uint64_t key = Key(ref.number, ref.generation);
    auto mapped = s.map.find(key);
    if (mapped != s.map.end())
        return std::to_string(PdfWrittenNumber(output, mapped->second)) + " 0 R";
    if (ref.parentKey || s.sourcePages.count(ref.number)) return "null";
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

// The text after "obj" up to and including "endobj", every reference rewritten;
// the references `dropped` marks are left out.
std::string RewrittenBody(PdfDocument* output, PdfCopySession& s, std::string_view text,
                          const PdfObjectWalk& walk, const std::vector<bool>& dropped = {}) {
    std::string body;
    body.reserve(walk.end - walk.bodyStart + 16);
    size_t from = walk.bodyStart;
    for (size_t i = 0; i < walk.references.size(); ++i) {
        const PdfCopiedReference& ref = walk.references[i];
        body.append(text.substr(from, ref.at - from));
        if (i >= dropped.size() || !dropped[i]) body += Replacement(output, s, ref);
        from = ref.end;
    }
    body.append(text.substr(from, walk.end - from));
    return body;
}

void WriteObject(PdfDocument* output, int32_t number, const std::string& body) {
    if (output->output.used > kFlushBefore) PdfFlushOutput(output);
    PdfBeginObject(output, number);
    PdfWriteString(output, body);
    PdfWriteString(output, "\r\n");
}

// Writes every object the worklist holds, and those they refer to in turn.
void DrainWork(PdfDocument* output, PdfCopySession& s) {
    while (!s.work.empty() && !output->output.failed) {
        auto [number, generation] = s.work.front();
        s.work.pop_front();
        const int32_t target = s.map[Key(number, generation)];
        std::string_view text;
        PdfObjectWalk walk;
        if (!s.bytes->Load(number, generation, &text, &walk) || PdfObjectBody(text).empty()) {
            // Unreadable, or no whole value: the references already written to it
            // read as null.
            WriteObject(output, target, " null endobj");
            continue;
        }
        WriteObject(output, target, RewrittenBody(output, s, text, walk));
    }
}

// True when the annotation (number, generation) points at a page of the source
// that the output does not get: a link that would lead nowhere.
bool LinksToPageLeftOut(PdfCopySession& s, const PdfCopiedReference& annotation) {
    std::string_view text;
    PdfObjectWalk walk;
    if (!s.bytes->Load(annotation.number, annotation.generation, &text, &walk)) return false;
    for (const PdfCopiedReference& ref : walk.references)
        if (s.sourcePages.count(ref.number) && !s.map.count(Key(ref.number, ref.generation)))
            return true;
    return false;
}

// Marks the references of the page's own /Annots array whose annotations link to
// pages left out: they are left out of the output's page too.
std::vector<bool> AnnotationsLeftOut(PdfCopySession& s, const std::string& page, size_t dict,
                                     const PdfObjectWalk& walk) {
    std::vector<bool> dropped(walk.references.size(), false);
    PdfDictEntry annots;
    if (!PdfFindDictEntry(page, dict, "/Annots", &annots)) return dropped;
    for (size_t i = 0; i < walk.references.size(); ++i) {
        const PdfCopiedReference& ref = walk.references[i];
        if (ref.at >= annots.value && ref.end <= annots.valueEnd && page[annots.value] == '[')
            dropped[i] = LinksToPageLeftOut(s, ref);
    }
    return dropped;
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
    for (int32_t number : existing.pageNumbers) session->sourcePages.insert(number);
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
        session->map.emplace(Key(objectNumber, generation), number);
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
    std::string body =
        RewrittenBody(output, s, text, walk, AnnotationsLeftOut(s, text, dict, walk));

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
    DrainWork(output, s);
    return PdfFlushOutput(output) && !output->output.failed ? 1 : 0;
} catch (...) {
    return PdfThrown(output, 0);
}

void PdfEndPageCopy(PdfDocument* output) {
    if (PdfIsValid(output)) output->copier.session.reset();
}
