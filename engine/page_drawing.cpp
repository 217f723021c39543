// Drawing on the pages of an existing file (update mode). The old page is begun by
// its index and drawn on with the usual operations; ending it writes new content
// streams and the page object again under its old number: its /Contents become the
// "q" stream, the old content, the "Q" stream and the new drawing, so the drawing
// starts from the default graphics state whatever the old content left behind. The
// page's resources gain what the drawing uses, and both objects are listed as
// replaced for the update's cross-reference section.
#include <cmath>
#include <string>
#include <vector>

#include "engine/document.h"
#include "engine/reader/reader.h"
#include "engine/reader/scanner.h"
#include "engine/reader/window.h"

using namespace tess::engine;

namespace {

std::string_view ValueAt(const std::string& text, const PdfDictEntry& entry) {
    return std::string_view(text).substr(entry.value, entry.valueEnd - entry.value);
}

// The value of `key` in the page's text as the page-tree walk completed it (what
// the page inherits is written in); a reference is replaced by the value of the
// object it names.
bool PageValue(PdfDocument* document, int index, std::string_view key, std::string* value) {
    const std::string& page = document->existing.pageTexts[static_cast<size_t>(index)];
    std::string_view found;
    if (!PdfDictValue(page, key, &found)) return false;
    int32_t number = 0, generation = 0;
    if (!PdfParseReference(found, &number, &generation)) {
        *value = std::string(found);
        return true;
    }
    std::string object;
    if (!PdfLoadObjectText(document, number, &object)) return false;
    *value = std::string(PdfObjectBody(object));
    return true;
}

// A box array (direct or in an object of its own) as lower-left x and y, width and
// height; false unless it holds four numbers that span an area.
bool ReadBox(PdfDocument* document, int index, std::string_view key, float box[4]) {
    std::string value;
    if (!PageValue(document, index, key, &value)) return false;
    const std::string_view array = value;
    std::vector<std::string_view> elements;
    double v[4];
    if (!PdfArrayElements(array, &elements) || elements.size() != 4) return false;
    for (int i = 0; i < 4; ++i)
        if (!PdfParseNumber(elements[static_cast<size_t>(i)], &v[i]) || !std::isfinite(v[i]))
            return false;
    box[0] = static_cast<float>(std::min(v[0], v[2]));
    box[1] = static_cast<float>(std::min(v[1], v[3]));
    box[2] = static_cast<float>(std::fabs(v[2] - v[0]));
    box[3] = static_cast<float>(std::fabs(v[3] - v[1]));
    return box[2] > 0 && box[3] > 0;
}

// The page as viewers show it: the crop box within the media box (a crop box
// reaching beyond the media shows only their overlap).
void VisibleBox(PdfDocument* document, int index, float box[4]) {
    ReadBox(document, index, "/MediaBox", box);
    float crop[4];
    if (!ReadBox(document, index, "/CropBox", crop)) return;
    const float left = std::max(box[0], crop[0]), bottom = std::max(box[1], crop[1]);
    const float right = std::min(box[0] + box[2], crop[0] + crop[2]);
    const float top = std::min(box[1] + box[3], crop[1] + crop[3]);
    if (right <= left || top <= bottom) return;
    box[0] = left, box[1] = bottom, box[2] = right - left, box[3] = top - bottom;
}

int32_t ReadRotate(PdfDocument* document, int index) {
    std::string value;
    int64_t degrees = 0;
    if (!PageValue(document, index, "/Rotate", &value) || !PdfParseWholeInteger(value, &degrees) ||
        degrees % 90 != 0)
        return 0;
    return static_cast<int32_t>(((degrees % 360) + 360) % 360);
}

std::string References(const PdfDocument* document, const std::vector<int32_t>& numbers) {
    std::string text;
    for (int32_t n : numbers) text += " " + std::to_string(PdfWrittenNumber(document, n)) + " 0 R ";
    return text;
}

// The number and generation an object text begins with ("N G obj").
bool ObjectIdentity(std::string_view text, int32_t* number, int32_t* generation) {
    const size_t obj = text.find("obj");
    return obj != std::string_view::npos &&
           PdfParseReference(std::string(text.substr(0, obj)) + "R", number, generation);
}

// Sets the array of `key` ("/Contents", "/Annots") in the page dictionary to
// `first` + its old elements + `last`. A single reference becomes an array, and a
// reference to an array object is replaced by that array's elements; a page
// without the key gains it.
bool EditArray(PdfDocument* document, std::string& page, std::string_view key,
               const std::string& first, const std::string& last) {
    const size_t dict = PdfObjectDictStart(page);
    const size_t end = dict == kPdfNoPos ? kPdfNoPos : PdfDictEnd(page, dict);
    if (end == kPdfNoPos) return false;
    PdfDictEntry entry;
    if (!PdfFindDictEntry(page, dict, key, &entry)) {
        page.insert(end - 2, " " + std::string(key) + " [" + first + last + "] ");
        return true;
    }
    std::string_view value = ValueAt(page, entry);
    std::string elements;
    int32_t number = 0, generation = 0;
    if (value.substr(0, 1) == "[") {
        elements = std::string(value.substr(1, value.size() - 2));
    } else if (PdfParseReference(value, &number, &generation)) {
        std::string object;
        std::string_view body;
        int32_t pageNumber = 0, pageGeneration = 0;
        if (PdfLoadCurrentObjectText(document, number, &object)) body = PdfObjectBody(object);
        if (body.substr(0, 1) == "[" && PdfValueEnd(body, 0) == body.size() &&
            ObjectIdentity(page, &pageNumber, &pageGeneration))
            // Elements given directly (an annotation dictionary) carry strings that
            // the array object's key encrypted; in the page they need the page's.
            elements =
                PdfRekeyStrings(document, std::string(body.substr(1, body.size() - 2)), number,
                                PdfOldGeneration(document, number), pageNumber, pageGeneration);
        else
            elements = " " + std::string(value) + " ";
    }
    // Anything else (null, a broken value) holds nothing to keep.
    page.replace(entry.value, entry.valueEnd - entry.value, "[" + first + elements + last + "]");
    return true;
}

// The merges of every kind of resource the new drawing uses; false when one kind
// could not join (the drawing would name a resource the page lacks). Every kind
// is merged all the same, so that no mark of use is left for the next page.
bool MergeResources(PdfDocument* document, std::string& resources) {
    PdfMergeProcSet(document, resources);
    bool ok = PdfMergeFontResources(document, resources);
    ok = PdfMergeColorSpaceResources(document, resources) && ok;
    ok = PdfMergePatternResources(document, resources) && ok;
    return PdfMergeXObjectResources(document, resources) && ok;
}

// The page text that this drawing starts from: as this update last wrote it, else
// the old object as the file holds it, with the resources it inherits written in.
bool CurrentPageText(PdfDocument* document, int index, std::string* text) {
    const PdfExistingFile& existing = document->existing;
    const int32_t number = existing.pageNumbers[static_cast<size_t>(index)];
    if (existing.replacedTexts.count(number))
        return PdfLoadCurrentObjectText(document, number, text);
    if (!PdfLoadObjectText(document, number, text)) return false;
    const size_t dict = PdfObjectDictStart(*text);
    const size_t end = dict == kPdfNoPos ? kPdfNoPos : PdfDictEnd(*text, dict);
    if (end == kPdfNoPos) return false;
    PdfDictEntry entry;
    std::string_view inherited;
    if (!PdfFindDictEntry(*text, dict, "/Resources", &entry) &&
        PdfDictValue(existing.pageTexts[static_cast<size_t>(index)], "/Resources", &inherited))
        text->insert(end - 2, " /Resources " + std::string(inherited) + " ");
    return true;
}

}  // namespace

namespace tess::engine {

int32_t PdfResourceNumber(const PdfDocument* document, PdfResourceKind kind, int32_t row) {
    if (document->openMode != PdfOpenMode::kUpdate) return row;
    const PdfExistingFile& existing = document->existing;
    switch (kind) {
        case PdfResourceKind::kFont:
            return existing.fontCounter + row;
        case PdfResourceKind::kColorSpace:
            return existing.colorSpaceCounter + row;
        case PdfResourceKind::kPattern:
            return existing.patternCounter + row;
        case PdfResourceKind::kImage:
            return existing.imageCounter + row;
    }
    return row;
}

}  // namespace tess::engine

int PdfBeginImportedPage(PdfDocument* document, int index) try {
    if (!PdfIsValid(document)) return 0;
    PdfExistingFile& existing = document->existing;
    if (document->openMode != PdfOpenMode::kUpdate) {
        PdfErrorHook(document, kPdfErrState, "not drawing on an existing file");
        return 0;
    }
    // A page begun inside another would mix the two pages' content.
    if (!PdfCheckScope(document, kPdfScopeDocument)) return 0;
    if (index < 0 || index >= existing.pageCount) {
        PdfErrorHook(document, kPdfErrArgument, "page %d", index);
        return 0;
    }
    std::string text;
    if (!CurrentPageText(document, index, &text)) {
        PdfErrorHook(document, kPdfErrFile, "page %d cannot be read", index);
        return 0;
    }
    float box[4] = {0, 0, 612, 792};
    VisibleBox(document, index, box);
    std::copy(box, box + 4, existing.pageBox);
    existing.pageRotate = ReadRotate(document, index);

    PdfPageTables& pages = document->pages;
    ++pages.pageCount;
    while (static_cast<size_t>(pages.pageCount) >= pages.pageObjects.size())
        PdfGrowPageTable(document);
    int32_t& slot = pages.pageObjects[static_cast<size_t>(pages.pageCount)];
    if (slot == -1) slot = -2;  // drawn on, never written as a new page object
    existing.drawingPage = index;

    PdfStartPageState(document, box[2], box[3]);
    PdfBeginContentStream(document);
    PdfWriteString(document, "q ");
    PdfEndContentStream(document);
    document->page.streamFlags.back() = 1;  // before the old content
    PdfBeginContentStream(document);
    PdfWriteString(document, "Q ");
    PdfEndContentStream(document);
    return PdfBeginContentStream(document) > 0 ? 1 : 0;
} catch (...) {
    return PdfThrown(document, 0);
}

int PdfEndImportedPage(PdfDocument* document, int index) try {
    if (!PdfIsValid(document)) return 0;
    PdfExistingFile& existing = document->existing;
    if (existing.drawingPage < 0 || !PdfFinishPageContent(document)) return 0;
    if (index != existing.drawingPage)
        PdfErrorHook(document, kPdfErrArgument, "page %d was begun, not %d", existing.drawingPage,
                     index);
    index = existing.drawingPage;
    existing.drawingPage = -1;

    const int32_t pageNumber = existing.pageNumbers[static_cast<size_t>(index)];
    std::string page;
    bool ok = CurrentPageText(document, index, &page);

    PdfPageState& state = document->page;
    std::vector<int32_t> before, after;
    for (size_t i = 0; i < state.contentStreams.size(); ++i)
        (state.streamFlags[i] ? before : after).push_back(state.contentStreams[i]);
    ok = ok && EditArray(document, page, "/Contents", References(document, before),
                         References(document, after));
    ok = ok && PdfMergeAnnots(document, page);

    // Resources in the page's own dictionary are merged into the page text; an
    // object of their own is written again after the page.
    std::string resources;
    int32_t resourceNumber = 0, resourceGeneration = 0;
    if (ok) {
        const size_t dict = PdfObjectDictStart(page);
        PdfDictEntry entry;
        const bool found = PdfFindDictEntry(page, dict, "/Resources", &entry);
        const std::string_view value = found ? ValueAt(page, entry) : std::string_view();
        if (found && PdfParseReference(value, &resourceNumber, &resourceGeneration)) {
            // Resources that cannot be read are not replaced: the old content needs them.
            ok = PdfLoadCurrentObjectText(document, resourceNumber, &resources) &&
                 PdfObjectDictStart(resources) != kPdfNoPos;
            ok = ok && MergeResources(document, resources);
            // The object was read under the generation the file lists it with: a
            // reference naming another one would name no object to a strict reader.
            if (resourceGeneration != PdfOldGeneration(document, resourceNumber))
                page.replace(entry.value, entry.valueEnd - entry.value,
                             PdfOldReference(document, resourceNumber));
        } else {
            // A value that is no dictionary (null) holds nothing to keep.
            resources = value.substr(0, 2) == "<<" ? std::string(value) : std::string("<< >>");
            ok = MergeResources(document, resources);
            if (found)
                page.replace(entry.value, entry.valueEnd - entry.value, resources);
            else
                page.insert(PdfDictEnd(page, dict) - 2, " /Resources " + resources + " ");
        }
    }
    if (!ok) {
        PdfErrorHook(document, kPdfErrFile, "page %d cannot be written again", index);
        document->output.failed = true;
    } else {
        PdfWriteReplacedObject(document, pageNumber, page);
        if (resourceNumber != 0) PdfWriteReplacedObject(document, resourceNumber, resources);
        PdfWriteAnnotations(document);
    }
    PdfFreePageAnnotations(document);
    if (PdfCurrentScope(document) == kPdfScopePage) PdfSetScope(document, kPdfScopeDocument);
    PdfFlushPoint(document, 1);
    return ok && !document->output.failed ? 1 : 0;
} catch (...) {
    return PdfThrown(document, 0);
}

bool PdfMergeAnnots(PdfDocument* document, std::string& page) {
    auto& list = document->annotations.list;
    if (list.empty()) return true;
    std::vector<int32_t> numbers;
    for (PdfAnnotation& a : list) {
        a.objectNumber = PdfAllocObjectNumber(document);
        numbers.push_back(a.objectNumber);
    }
    return EditArray(document, page, "/Annots", "", References(document, numbers));
}

int PdfGetImportedPageBox(PdfDocument* document, float box[4], int* rotate) {
    if (!PdfIsValid(document) || document->existing.drawingPage < 0) return 0;
    std::copy(document->existing.pageBox, document->existing.pageBox + 4, box);
    if (rotate) *rotate = document->existing.pageRotate;
    return 1;
}
