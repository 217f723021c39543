// Resources of a page of an existing file that is drawn on: what the new drawing
// uses (fonts, colour spaces, patterns, images, ProcSet names) joins the page's own
// resource dictionary. Dictionaries are found and closed by nesting, so a nested
// dictionary or a ">>" inside a string never ends one early. An entry the dictionary
// already has is left as it is, so merging twice into a shared dictionary adds
// nothing twice. A dictionary held in an object of its own is written again as a
// replaced object; the page's text then keeps its reference.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/document.h"
#include "engine/reader/scanner.h"

using namespace tess::engine;

namespace {

// "name value " pairs of one category.
struct ResourceEntry {
    std::string name;
    std::string value;
};
using ResourceEntries = std::vector<ResourceEntry>;

std::string Reference(const PdfDocument* document, int32_t objectNumber) {
    return std::to_string(PdfWrittenNumber(document, objectNumber)) + " 0 R";
}

std::string ResourceName(const PdfDocument* document, const char* prefix, PdfResourceKind kind,
                         size_t row) {
    return std::string(prefix) +
           std::to_string(PdfResourceNumber(document, kind, static_cast<int32_t>(row)));
}

std::string Joined(const ResourceEntries& entries) {
    std::string text;
    for (const ResourceEntry& e : entries) text += e.name + " " + e.value + " ";
    return text;
}

// Adds the entries the dictionary at `dict` lacks before its closing ">>". False
// when there is no whole dictionary there.
bool InsertMissing(std::string& text, size_t dict, const ResourceEntries& entries) {
    if (dict == kPdfNoPos) return false;
    const size_t end = PdfDictEnd(text, dict);
    if (end == kPdfNoPos) return false;
    // Names are compared exactly: /f0 is another resource than /F0.
    std::vector<std::string_view> keys;
    if (!PdfDictKeys(text, dict, &keys)) return false;
    ResourceEntries missing;
    for (const ResourceEntry& e : entries)
        if (std::find(keys.begin(), keys.end(), e.name) == keys.end()) missing.push_back(e);
    text.insert(end - 2, Joined(missing));
    return true;
}

// Merges one category (`key` "/Font", ...) into the resource dictionary of
// `resources` (a bare dictionary or an object text). False when the entries could
// not join it: the drawing would name resources the page does not have.
bool MergeCategory(PdfDocument* document, std::string& resources, std::string_view key,
                   const ResourceEntries& entries) {
    if (entries.empty()) return true;
    const size_t dict = PdfObjectDictStart(resources);
    if (dict == kPdfNoPos || PdfDictEnd(resources, dict) == kPdfNoPos) {
        PdfErrorHook(document, kPdfErrArgument, "resources without a dictionary");
        return false;
    }
    PdfDictEntry entry;
    if (!PdfFindDictEntry(resources, dict, key, &entry)) {
        resources.insert(dict + 2, std::string(key) + " << " + Joined(entries) + " >> ");
        return true;
    }
    const std::string_view value =
        std::string_view(resources).substr(entry.value, entry.valueEnd - entry.value);
    if (value.substr(0, 2) == "<<") {
        if (InsertMissing(resources, entry.value, entries)) return true;
        PdfErrorHook(document, kPdfErrArgument, "unterminated %s dictionary",
                     std::string(key).c_str());
        return false;
    }
    int32_t number = 0, generation = 0;
    if (PdfParseReference(value, &number, &generation)) {
        std::string object;
        if (!PdfLoadCurrentObjectText(document, number, &object) ||
            !InsertMissing(object, PdfObjectDictStart(object), entries)) {
            PdfErrorHook(document, kPdfErrFile, "%s object %d", std::string(key).c_str(), number);
            return false;
        }
        PdfWriteReplacedObject(document, number, object);
        // A reference naming another generation than the object's would name no
        // object to a strict reader.
        if (generation != PdfOldGeneration(document, number))
            resources.replace(entry.value, entry.valueEnd - entry.value,
                              PdfOldReference(document, number));
        return true;
    }
    // Any other value (null, a broken entry) names no resources: ours take its place.
    resources.replace(entry.value, entry.valueEnd - entry.value, "<< " + Joined(entries) + ">>");
    return true;
}

// The entries of the rows that `take` finds used on the page (clearing the mark).
template <class Row, class Take>
ResourceEntries Used(PdfDocument* document, std::vector<Row>& rows, const char* prefix,
                     PdfResourceKind kind, Take take) {
    ResourceEntries entries;
    for (size_t i = 0; i < rows.size(); ++i)
        if (take(rows[i]))
            entries.push_back({ResourceName(document, prefix, kind, i),
                               Reference(document, rows[i].objectNumber)});
    return entries;
}

// Marks of used rows: a flag of its own, or a bit.
template <class Row>
bool TakeFlag(Row& row) {
    const bool used = row.usedOnPage != 0;
    row.usedOnPage = 0;
    return used;
}

ResourceEntries UsedFonts(PdfDocument* document) {
    return Used(document, document->fonts.rows, "/F", PdfResourceKind::kFont,
                TakeFlag<PdfFontRecord>);
}

ResourceEntries UsedColorSpaces(PdfDocument* document) {
    return Used(document, document->colorSpaces.entries, "/CS", PdfResourceKind::kColorSpace,
                TakeFlag<PdfColorSpace>);
}

ResourceEntries UsedPatterns(PdfDocument* document) {
    return Used(document, document->patterns.entries, "/P", PdfResourceKind::kPattern,
                TakeFlag<PdfPattern>);
}

ResourceEntries UsedImages(PdfDocument* document) {
    return Used(document, document->images.refs, "/I", PdfResourceKind::kImage,
                [](PdfXObjectRef& ref) {
                    const bool used = (ref.flags & kXObjectUsedOnPage) != 0;
                    ref.flags &= ~kXObjectUsedOnPage;
                    return used;
                });
}

std::vector<std::string> ProcSetNames(const PdfDocument* document) {
    std::vector<std::string> names;
    const int bits = document->page.procSet;
    if (bits & 1) names.push_back("/ImageB");
    if (bits & 2) names.push_back("/ImageC");
    if (bits & 4) names.push_back("/ImageI");
    if (bits & 8) names.push_back("/Text");
    return names;
}

}  // namespace

bool PdfMergeFontResources(PdfDocument* document, std::string& resources) {
    return MergeCategory(document, resources, "/Font", UsedFonts(document));
}

void PdfMergeFontNames(PdfDocument* document, std::string& fonts) {
    if (!InsertMissing(fonts, PdfObjectDictStart(fonts), UsedFonts(document)))
        PdfErrorHook(document, kPdfErrArgument, "font dictionary");
}

bool PdfMergeColorSpaceResources(PdfDocument* document, std::string& resources) {
    return MergeCategory(document, resources, "/ColorSpace", UsedColorSpaces(document));
}

bool PdfMergePatternResources(PdfDocument* document, std::string& resources) {
    return MergeCategory(document, resources, "/Pattern", UsedPatterns(document));
}

void PdfMergePatternNames(PdfDocument* document, std::string& patterns) {
    if (!InsertMissing(patterns, PdfObjectDictStart(patterns), UsedPatterns(document)))
        PdfErrorHook(document, kPdfErrArgument, "pattern dictionary");
}

bool PdfMergeXObjectResources(PdfDocument* document, std::string& resources) {
    return MergeCategory(document, resources, "/XObject", UsedImages(document));
}

bool PdfMergeProcSetArray(PdfDocument* document, std::string& text) {
    size_t open = text.find('[');
    size_t end = open == std::string::npos ? kPdfNoPos : PdfValueEnd(text, open);
    std::vector<std::string_view> elements;
    if (end == kPdfNoPos ||
        !PdfArrayElements(std::string_view(text).substr(open, end - open), &elements))
        return false;
    std::string missing;
    for (const std::string& name : ProcSetNames(document)) {
        bool present = false;
        for (std::string_view e : elements) present = present || e == name;
        if (!present) missing += name;
    }
    text.insert(end - 1, missing);
    return true;
}

void PdfMergeProcSet(PdfDocument* document, std::string& resources) {
    const size_t dict = PdfObjectDictStart(resources);
    if (dict == kPdfNoPos || PdfDictEnd(resources, dict) == kPdfNoPos) return;
    PdfDictEntry entry;
    if (!PdfFindDictEntry(resources, dict, "/ProcSet", &entry)) {
        std::string names;
        for (const std::string& name : ProcSetNames(document)) names += name;
        resources.insert(dict + 2, "/ProcSet[/PDF " + names + "] ");
        return;
    }
    const std::string_view value =
        std::string_view(resources).substr(entry.value, entry.valueEnd - entry.value);
    if (value.substr(0, 1) == "[") {
        std::string array(value);
        if (PdfMergeProcSetArray(document, array))
            resources.replace(entry.value, entry.valueEnd - entry.value, array);
        return;
    }
    int32_t number = 0, generation = 0;
    std::string object;
    if (!PdfParseReference(value, &number, &generation) ||
        !PdfLoadCurrentObjectText(document, number, &object))
        return;
    // Names a viewer ignores today: a ProcSet object that is no array stays as it is.
    const std::string before = object;
    if (PdfMergeProcSetArray(document, object) && object != before)
        PdfWriteReplacedObject(document, number, object);
}
