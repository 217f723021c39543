// Form fields of copied pages: a widget keeps its field, the chain of /Parent
// objects that holds its name, value and flags; a field keeps only the widgets
// of the pages the output gets; and the output's catalog gets a form listing the
// fields copied, with the source form's resources and defaults. Any other
// /Parent (a popup's note) comes along when its page does, else goes with its key.
#include <string>
#include <vector>

#include "engine/copier_session.h"
#include "engine/copier_source.h"
#include "engine/document.h"
#include "engine/reader/pdf_string.h"
#include "engine/reader/scanner.h"
#include "engine/reader/window.h"

using namespace tess::engine;

namespace {

bool Has(std::string_view text, size_t dict, std::string_view key, PdfDictEntry* entry = nullptr) {
    PdfDictEntry ignored;
    return PdfFindDictEntry(text, dict, key, entry ? entry : &ignored);
}

std::string_view Value(std::string_view text, const PdfDictEntry& entry) {
    return text.substr(entry.value, entry.valueEnd - entry.value);
}

// A dictionary of the form's field tree: it has a field type, a name or kids, is
// no page-tree node, and is no annotation but a widget (a note's /T is its author).
bool IsField(std::string_view text, size_t dict) {
    if (dict == kPdfNoPos) return false;
    PdfDictEntry entry;
    if (Has(text, dict, "/Type", &entry) && Value(text, entry) == "/Pages") return false;
    if (Has(text, dict, "/Subtype", &entry) && Value(text, entry) != "/Widget") return false;
    return Has(text, dict, "/FT") || Has(text, dict, "/T") || Has(text, dict, "/Kids");
}

bool LoadedIsField(PdfCopySession& s, int32_t number, int32_t generation) {
    std::string_view text;
    PdfObjectWalk walk;
    return !s.bytes->IsPage(number) && s.bytes->Load(number, generation, &text, &walk) &&
           IsField(text, PdfObjectDictStart(text));
}

// The page (number, generation) that the annotation (number, generation) names
// as its own; false when it names none.
bool PageOf(PdfCopySession& s, int32_t number, int32_t generation, int32_t* n, int32_t* g) {
    std::string_view text;
    PdfObjectWalk walk;
    if (!s.bytes->Load(number, generation, &text, &walk)) return false;
    PdfDictEntry page;
    return Has(text, PdfObjectDictStart(text), "/P", &page) &&
           PdfParseReference(Value(text, page), n, g);
}

// True when the annotation (number, generation) lives on a page left out.
bool OnPageLeftOut(PdfCopySession& s, int32_t number, int32_t generation) {
    int32_t n = 0, g = 0;
    return PageOf(s, number, generation, &n, &g) && PdfPageLeftOut(s, n, g);
}

// True when the annotation (number, generation) lives on a page the output gets.
bool OnPageCopied(PdfCopySession& s, int32_t number, int32_t generation) {
    int32_t n = 0, g = 0;
    return PageOf(s, number, generation, &n, &g) && s.bytes->IsPage(n) &&
           s.map.count(PdfCopyKey(n, g)) != 0;
}

// Adds the edit that drops the entry of the dictionary at `dict` whose value is
// the reference `ref`; false when no entry of its own holds it.
bool DropEntryOf(std::string_view text, size_t dict, const PdfCopiedReference& ref,
                 PdfTextEdits* edits) {
    std::vector<PdfDictEntry> entries;
    if (dict == kPdfNoPos || !PdfDictEntries(text, dict, &entries)) return false;
    for (const PdfDictEntry& entry : entries) {
        if (entry.value != ref.at || entry.valueEnd != ref.end) continue;
        edits->push_back({entry.key, entry.valueEnd, ""});
        return true;
    }
    return false;
}

}  // namespace

namespace tess::engine {

bool PdfFormMarksNeeded(std::string_view text, const PdfObjectWalk& walk) {
    for (const PdfCopiedReference& ref : walk.references)
        if (ref.parent) return true;
    return IsField(text, PdfObjectDictStart(text));
}

void PdfMarkFormReferences(PdfCopySession& s, std::string_view text, const PdfObjectWalk& walk,
                           PdfReferenceMarks* marks, PdfTextEdits* edits) {
    marks->resize(walk.references.size(), PdfReferenceMark::kRewrite);
    const size_t dict = PdfObjectDictStart(text);
    PdfDictEntry kids;
    const bool field = IsField(text, dict) && Has(text, dict, "/Kids", &kids);
    for (size_t i = 0; i < walk.references.size(); ++i) {
        const PdfCopiedReference& ref = walk.references[i];
        const bool copied = s.map.count(PdfCopyKey(ref.number, ref.generation)) != 0;
        if (ref.parent && !copied) {
            // A form field, or an annotation (a popup's) on a page the output gets
            // later, comes along; any other /Parent goes with its key rather than
            // stand as null.
            if (LoadedIsField(s, ref.number, ref.generation) ||
                OnPageCopied(s, ref.number, ref.generation))
                (*marks)[i] = PdfReferenceMark::kFollow;
            else
                DropEntryOf(text, dict, ref, edits);
        } else if (field && ref.at >= kids.value && ref.end <= kids.valueEnd && !copied &&
                   OnPageLeftOut(s, ref.number, ref.generation))
            (*marks)[i] = PdfReferenceMark::kDrop;
    }
}

void PdfNoteCopiedField(PdfDocument* output, std::string_view text, int32_t number) {
    const size_t dict = PdfObjectDictStart(text);
    if (dict == kPdfNoPos || Has(text, dict, "/Parent") || !IsField(text, dict)) return;
    // A widget without a field type of its own and no parent is no field.
    if (!Has(text, dict, "/FT") && !Has(text, dict, "/Kids")) return;
    output->copier.form.fields.push_back(number);
}

void PdfTakeFormResources(PdfDocument* output, PdfCopySession& s) {
    PdfCopiedForm& form = output->copier.form;
    if (form.resourcesTaken || form.fields.empty()) return;
    form.resourcesTaken = true;
    const PdfExistingFile& existing = s.source->existing;
    const std::string& root = existing.rootText;
    PdfDictEntry entry;
    const size_t rootDict = PdfObjectDictStart(root);
    if (!Has(root, rootDict, "/AcroForm", &entry)) return;
    // The form dictionary and the walk of the text that holds it.
    std::string text;
    size_t dict = kPdfNoPos;
    PdfObjectWalk walk;
    int32_t number = 0, generation = 0;
    if (PdfParseReference(Value(root, entry), &number, &generation)) {
        std::string_view loaded;
        if (!s.bytes->Load(number, generation, &loaded, &walk)) return;
        text = std::string(loaded);
        dict = PdfObjectDictStart(text);
    } else {
        text = root;
        if (!s.bytes->WalkText(text, existing.rootNumber, existing.rootGeneration, &walk)) return;
        dict = text.compare(entry.value, 2, "<<") == 0 ? entry.value : kPdfNoPos;
    }
    if (dict == kPdfNoPos) return;
    std::string entries, resources;
    if (Has(text, dict, "/DR", &entry) &&
        PdfRewriteValue(output, s, text, walk, entry.value, entry.valueEnd, &resources))
        entries += "/DR " + resources + " ";
    std::string ignored;
    if (Has(text, dict, "/DA", &entry) && PdfDecodeString(Value(text, entry), &ignored))
        entries += "/DA " + std::string(Value(text, entry)) + " ";
    if (Has(text, dict, "/NeedAppearances", &entry) &&
        (Value(text, entry) == "true" || Value(text, entry) == "false"))
        entries += "/NeedAppearances " + std::string(Value(text, entry)) + " ";
    form.entries = std::move(entries);
}

void PdfWriteCopiedForm(PdfDocument* document) {
    const PdfCopiedForm& form = document->copier.form;
    if (form.fields.empty()) return;
    std::string text = "/AcroForm<</Fields[";
    for (int32_t number : form.fields)
        text += std::to_string(PdfWrittenNumber(document, number)) + " 0 R ";
    text += "]" + form.entries + ">> ";
    PdfWriteString(document, text);
}

}  // namespace tess::engine
