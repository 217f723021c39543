// The incremental end of an existing file opened to append pages: new objects
// after the old last byte, the old catalog and Pages root written again under
// their old numbers, and a cross-reference section whose trailer points back to
// the old one with /Prev. The old bytes are never touched.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/document.h"
#include "engine/reader/scanner.h"
#include "engine/reader/window.h"

using namespace tess::engine;

namespace {

// Replaces the entry of `key` in the object's dictionary by `entry` (which may
// be empty), or adds it before the dictionary's end. False when the text has no
// well-formed dictionary.
bool SetEntry(std::string& text, std::string_view key, const std::string& entry) {
    size_t dict = PdfObjectDictStart(text);
    size_t end = dict == kPdfNoPos ? kPdfNoPos : PdfDictEnd(text, dict);
    if (end == kPdfNoPos) return false;
    PdfDictEntry found;
    if (PdfFindDictEntry(text, dict, key, &found)) {
        text.replace(found.key, found.valueEnd - found.key, entry);
    } else if (!entry.empty()) {
        text.insert(end - 2, " " + entry);
    }
    return true;
}

// The catalog with the document's open action, page mode and viewer preferences.
bool EditCatalog(PdfDocument* document, std::string& text) {
    PdfExistingFile& existing = document->existing;
    PdfCatalogOptions& catalog = document->catalog;
    const int32_t total = existing.pageCount + document->pages.pageCount;
    if (total > 0 && (catalog.openAction != 0 || catalog.openPage > 1)) {
        catalog.openPage = std::clamp(catalog.openPage, 1, total);
        int32_t number, generation = 0;
        if (catalog.openPage <= existing.pageCount) {
            number = existing.pageNumbers[static_cast<size_t>(catalog.openPage - 1)];
            generation = existing.objects[number].generation;
        } else {
            int32_t page = catalog.openPage - existing.pageCount;
            number =
                PdfWrittenNumber(document, document->pages.pageObjects[static_cast<size_t>(page)]);
        }
        std::string entry = PdfOpenActionEntry(document, number, generation);
        if (!entry.empty() && !SetEntry(text, "/OpenAction", entry)) return false;
    }
    std::string viewer = PdfViewerPreferencesEntry(document);
    if (!viewer.empty() && !SetEntry(text, "/ViewerPreferences", viewer)) return false;
    std::string mode = PdfPageModeEntry(document);
    if (!mode.empty() && !SetEntry(text, "/PageMode", mode)) return false;
    return true;
}

// The Pages root with its new count and, when pages were added, the new node
// among its kids (an indirect /Kids array is written into the root first).
bool EditPages(PdfDocument* document, std::string& text, int32_t newRoot) {
    const PdfExistingFile& existing = document->existing;
    int64_t count = int64_t{existing.pageCount} + document->pages.pageCount;
    if (count > INT32_MAX) return false;
    if (!SetEntry(text, "/Count", "/Count " + std::to_string(count) + " ")) return false;
    if (newRoot == 0) return true;
    std::string kids;
    if (!PdfGetDictValue(document, text, &kids, "/Kids")) return false;
    if (!kids.empty() && kids[0] != '[') kids = std::string(PdfObjectBody(kids));
    if (kids.empty() || kids[0] != '[' || PdfValueEnd(kids, 0) != kids.size()) return false;
    kids.insert(kids.size() - 1,
                " " + std::to_string(PdfWrittenNumber(document, newRoot)) + " 0 R ");
    return SetEntry(text, "/Kids", "/Kids " + kids + " ");
}

// Where the newest version of old object `number` starts: one cross-reference
// entry per number, the last one written.
void RecordRewritten(PdfDocument* document, int32_t number, int32_t generation) {
    const int64_t offset = PdfOutputPosition(document);
    for (PdfRewrittenObject& o : document->existing.rewritten) {
        if (o.number == number) {
            o.generation = generation;
            o.offset = offset;
            return;
        }
    }
    document->existing.rewritten.push_back(PdfRewrittenObject{number, generation, offset});
}

// An old object written again under its own number and generation. A text the
// old file left without its "endobj" (the reader ends it at its value) is closed
// here, or the object would run into the next one.
void WriteOldObject(PdfDocument* document, int32_t number, int32_t generation,
                    const std::string& text) {
    RecordRewritten(document, number, generation);
    PdfWriteString(document, text);
    constexpr std::string_view kEnd = "endobj";
    if (text.size() < kEnd.size() || text.compare(text.size() - kEnd.size(), kEnd.size(), kEnd))
        PdfWriteString(document, " endobj");
    PdfWriteString(document, "\r\n");
}

void WriteIdentifier(PdfDocument* document, int64_t xref) {
    unsigned char offset[8];
    for (int i = 0; i < 8; ++i) offset[i] = static_cast<unsigned char>(xref >> (8 * i));
    Md5Update(&document->idDigest, offset, sizeof offset);
    PdfFeedRunIdentity(document, &document->idDigest);
    unsigned char digest[16];
    Md5Final(digest, &document->idDigest);
    Md5Init(&document->idDigest);
    const std::string& first = document->existing.idFirstRaw;
    PdfWriteString(document, "/ID[");
    if (first.empty()) {
        PdfWriteString(document, "<");
        PdfWriteHex(document, digest, 16);
        PdfWriteString(document, ">");
    } else {
        // The first string is the file's permanent identifier: its bytes stay.
        PdfWriteString(document, first);
    }
    PdfWriteString(document, "<");
    PdfWriteHex(document, digest, 16);
    PdfWriteString(document, ">] ");
}

// Whether the new information dictionary may take the old Info object's number:
// the old object must be an information dictionary that nothing else of this
// revision is written under. A file whose trailer names a page, a content stream
// or the catalog as its Info would otherwise lose that object.
bool InfoKeepsNumber(const PdfExistingFile& existing) {
    const int32_t n = existing.infoNumber;
    // One with a generation above 0 gives way to a new object too, whose strings
    // are encrypted under generation 0 like all new ones.
    if (n <= 0 || existing.infoGeneration != 0 || !existing.infoIsDictionary) return false;
    if (n == existing.rootNumber || n == existing.pagesNumber || n == existing.encryptNumber)
        return false;
    const auto& pages = existing.pageNumbers;
    if (std::find(pages.begin(), pages.end(), n) != pages.end()) return false;
    for (const PdfRewrittenObject& o : existing.rewritten)
        if (o.number == n) return false;
    return true;
}

}  // namespace

int PdfAddReplacedObject(PdfDocument* document, int32_t number) {
    std::vector<int32_t>& list = document->existing.replaced;
    if (std::find(list.begin(), list.end(), number) == list.end()) list.push_back(number);
    return 1;
}

int32_t PdfWriteAppendPagesTree(PdfDocument* document, int32_t parent, const int32_t* leaves,
                                const int32_t* pageObjects, int32_t count) {
    return PdfWritePagesTree(document, parent, leaves, pageObjects, count);
}

void PdfWriteAppendEnd(PdfDocument* document) {
    PdfExistingFile& existing = document->existing;
    existing.rewritten.clear();
    PdfWriteFonts(document);
    PdfWriteColorSpaces(document);

    PdfPageTables& pages = document->pages;
    int32_t newRoot = 0;
    if (pages.pageCount > 0)
        newRoot = PdfWriteAppendPagesTree(document, kPdfParentIsOldPages, pages.leaves.data(),
                                          pages.pageObjects.data() + 1, pages.pageCount);

    const PdfCatalogOptions& catalog = document->catalog;
    if (catalog.viewerPreferences != 0 || catalog.pageMode != 0 || catalog.openAction != 0 ||
        catalog.openPage > 1) {
        std::string text = existing.rootText;
        if (!EditCatalog(document, text)) {
            PdfErrorHook(document, kPdfErrState,
                         "cannot update the existing catalog: its text could not be edited");
            document->output.failed = true;
            return;
        }
        WriteOldObject(document, existing.rootNumber, existing.rootGeneration, text);
    }

    const int32_t infoNumber = PdfWriteIncrementalInfo(document);

    std::string pagesText = existing.pagesText;
    if (!EditPages(document, pagesText, newRoot)) {
        PdfErrorHook(document, kPdfErrState,
                     "cannot update the existing page tree: its root could not be edited");
        document->output.failed = true;
        return;
    }
    WriteOldObject(document, existing.pagesNumber, existing.pagesGeneration, pagesText);
    PdfWriteNullObjects(document);
    PdfWriteIncrementalXref(document, infoNumber);
}

namespace tess::engine {

int32_t PdfWriteIncrementalInfo(PdfDocument* document) {
    PdfExistingFile& existing = document->existing;
    if (InfoKeepsNumber(existing)) {
        RecordRewritten(document, existing.infoNumber, 0);
        document->output.currentObject = existing.infoNumber;
        PdfPrintf(document, "%ld 0 obj ", existing.infoNumber);
        PdfWriteInfoDictionary(document);
        return existing.infoNumber;
    }
    PdfWriteInfo(document);
    return PdfWrittenNumber(document, document->infoObject);
}

void PdfWriteReplacedObject(PdfDocument* document, int32_t number, const std::string& text) {
    PdfExistingFile& existing = document->existing;
    existing.replacedTexts[number] = text;
    PdfAddReplacedObject(document, number);
    // The text was read under the generation the cross-reference gives the number,
    // and begins with it.
    WriteOldObject(document, number, PdfOldGeneration(document, number), text);
}

bool PdfLoadCurrentObjectText(PdfDocument* document, int32_t number, std::string* text) {
    const auto& texts = document->existing.replacedTexts;
    auto it = texts.find(number);
    if (it != texts.end()) {
        *text = it->second;
        return true;
    }
    return PdfLoadObjectText(document, number, text);
}

void PdfWriteAppendPageOverrides(PdfDocument* document) {
    if (document->openMode != PdfOpenMode::kAppend || !document->existing.rootPassesRotateOrCrop)
        return;
    const PdfPageState& page = document->page;
    const float* crop = page.boxes[0];
    if (crop[0] == 0 && crop[1] == 0 && crop[2] == 0 && crop[3] == 0)
        PdfPrintf(document, "/CropBox[0 0 %f %f] ", double(page.width), double(page.height));
    if (document->pageRotation != 90 && document->pageRotation != 180 &&
        document->pageRotation != 270)
        PdfWriteString(document, "/Rotate 0 ");
}

void PdfWriteIncrementalXref(PdfDocument* document, int32_t infoNumber) {
    const PdfExistingFile& existing = document->existing;
    PdfWriteString(document, "\r\n");
    int64_t xref = PdfOutputPosition(document);
    if (!PdfXrefOffsetFits(document, xref)) return;
    for (const PdfRewrittenObject& o : existing.rewritten)
        if (!PdfXrefOffsetFits(document, o.offset)) return;
    for (int32_t n = 1; n <= document->objects.last; ++n)
        if (!PdfXrefOffsetFits(document, document->objects.offsets[static_cast<size_t>(n)])) return;

    PdfWriteString(document, "xref\r\n0 1\r\n0000000000 65535 f\r\n");
    std::string entries;
    for (const PdfRewrittenObject& o : existing.rewritten) {
        PdfFormatInteger(entries, o.number, 0, ' ', 10);
        entries += " 1\r\n";
        PdfWriteXrefEntry(entries, o.offset, o.generation);
    }
    PdfWriteString(document, entries);
    const int32_t last = document->objects.last;
    if (last > 0) {
        PdfPrintf(document, "%ld %ld\r\n", document->objectNumberOffset + 1, last);
        PdfWriteXrefEntries(document);
    }
    PdfWriteString(document, "trailer\r\n<<");
    PdfPrintf(document, "/Size %ld ", document->objectNumberOffset + last + 1);
    PdfPrintf(document, "/Root %ld %ld R ", existing.rootNumber, existing.rootGeneration);
    if (infoNumber > 0) PdfPrintf(document, "/Info %ld 0 R ", infoNumber);
    PdfPrintf(document, "/Prev %lld ", static_cast<long long>(existing.startxref));
    // An update names the length of the file it was written after.
    if (document->openMode == PdfOpenMode::kUpdate)
        PdfPrintf(document, "/Lambkin %lld ", static_cast<long long>(existing.oldLength));
    // Every revision of an encrypted file names its encryption dictionary, or a
    // reader takes the revision for plain text.
    if (document->security.encrypt)
        PdfPrintf(document, "/Encrypt %ld %ld R ", existing.encryptNumber,
                  existing.encryptGeneration);
    WriteIdentifier(document, xref);
    PdfPrintf(document, ">>\r\nstartxref\r\n%lld\r\n", static_cast<long long>(xref));
    PdfWriteString(document, "%%EOF\r\n");
}

}  // namespace tess::engine
