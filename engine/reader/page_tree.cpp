// The page tree of an existing file: every leaf in page order, with what it
// inherits written into its text, and the resource names old pages use.
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/document.h"
#include "engine/reader/pdf_string.h"
#include "engine/reader/reader.h"
#include "engine/reader/scanner.h"
#include "engine/reader/token_tests.h"
#include "engine/reader/window.h"

using namespace tess::engine;

namespace {

constexpr int64_t kLargeFile = 0xA00000;

// One attribute as an ancestor holds it: its value text, a reference kept as it
// stands; the node it was read from, whose key encrypts the strings in it; and the
// value with a reference resolved, read once for every page below.
struct InheritedValue {
    std::string text;
    int32_t number = 0, generation = 0;
    std::string resolved;
};

// The attributes a page takes from its ancestors when it has none of its own.
struct Inherited {
    InheritedValue resources, mediaBox, cropBox, rotate;
};

constexpr std::pair<std::string_view, InheritedValue Inherited::*> kInheritedKeys[] = {
    {"/Resources", &Inherited::resources},
    {"/MediaBox", &Inherited::mediaBox},
    {"/CropBox", &Inherited::cropBox},
    {"/Rotate", &Inherited::rotate},
};

// `value` itself, or the value of the object it refers to. False when that object
// cannot be read.
bool Resolved(PdfDocument* document, std::string_view value, std::string* out) {
    int32_t number = 0, generation = 0;
    if (!PdfParseReference(value, &number, &generation)) {
        *out = std::string(value);
        return true;
    }
    std::string object;
    if (!PdfLoadObjectText(document, number, &object)) return false;
    std::string_view body = PdfObjectBody(object);
    if (body.empty()) return false;
    *out = std::string(body);
    return true;
}

// A value of the node's dictionary; a reference is replaced by the value of the
// object it names. False when absent or unreadable.
bool ResolvedValue(PdfDocument* document, std::string_view text, std::string_view key,
                   std::string* out) {
    std::string_view value;
    return PdfDictValue(text, key, &value) && Resolved(document, value, out);
}

// Numbers of old resource names from here on are not counted. New names are the
// counter plus a row of a table, which never holds this many rows; a counter
// raised near the top of the integer range would overflow with the rows added.
constexpr int64_t kCountedNames = int64_t{1} << 30;

// Raises `counter` above every number of a resource name "/<prefix><digits>".
void RaiseCounter(PdfDocument* document, const std::string& resources, std::string_view category,
                  std::string_view prefix, int32_t* counter) {
    std::string dict;
    if (!ResolvedValue(document, resources, category, &dict)) return;
    std::vector<std::string_view> keys;
    if (!PdfDictKeys(dict, 0, &keys)) return;
    for (std::string_view key : keys) {
        if (key.size() <= prefix.size() + 1 || key.substr(1, prefix.size()) != prefix) continue;
        int64_t n = 0;
        if (!PdfParseWholeInteger(key.substr(prefix.size() + 1), &n) || n < 0 || n >= kCountedNames)
            continue;
        if (n >= *counter) *counter = static_cast<int32_t>(n + 1);
    }
}

class TreeWalk {
  public:
    explicit TreeWalk(PdfDocument* document) : document_(document) {}

    bool Node(int32_t number, const std::string& text, Inherited inherited, int depth) {
        if (depth > kPdfMaxTreeDepth) return false;
        size_t dict = PdfObjectDictStart(text);
        if (dict == kPdfNoPos || PdfDictEnd(text, dict) == kPdfNoPos) return false;
        for (const auto& [key, member] : kInheritedKeys) {
            std::string resolved;
            std::string_view value;
            // A value whose reference cannot be read passes on the one from above.
            if (!PdfDictValue(text, key, &value) || !Resolved(document_, value, &resolved))
                continue;
            inherited.*member = {std::string(value), number, PdfOldGeneration(document_, number),
                                 std::move(resolved)};
        }
        std::string_view ignored;
        if (!PdfDictValue(text, "/Kids", &ignored)) return Leaf(number, text, dict, inherited);

        std::string kids;
        std::vector<std::string_view> elements;
        if (!ResolvedValue(document_, text, "/Kids", &kids) || !PdfArrayElements(kids, &elements))
            return false;
        for (std::string_view kid : elements) {
            int32_t kidNumber = 0, generation = 0;
            std::string kidText;
            // A kid that cannot be read would lose its pages: the tree is refused.
            if (!PdfParseReference(kid, &kidNumber, &generation) ||
                !visited_.insert(kidNumber).second ||
                !PdfLoadObjectText(document_, kidNumber, &kidText) ||
                !Node(kidNumber, kidText, inherited, depth + 1))
                return false;
        }
        return true;
    }

    bool Start(int32_t number, const std::string& text) {
        visited_.insert(number);
        return Node(number, text, Inherited{}, 0);
    }

  private:
    bool Leaf(int32_t number, const std::string& text, size_t dict, const Inherited& inherited) {
        PdfExistingFile& existing = document_->existing;
        std::string page = text;
        std::string added;
        const int32_t generation = PdfOldGeneration(document_, number);
        for (const auto& [key, member] : kInheritedKeys) {
            const InheritedValue& value = inherited.*member;
            std::string_view present;
            if (value.text.empty() || PdfDictValue(text, key, &present)) continue;
            added += " ";
            added += key;
            added += " ";
            added += PdfRekeyStrings(document_, value.text, value.number, value.generation, number,
                                     generation);
        }
        if (!added.empty()) page.insert(PdfDictEnd(text, dict) - 2, added + " ");

        // A node's resources raise the counters once, not again for each page below.
        const std::string& r = inherited.resources.resolved;
        if (!inherited.resources.text.empty() &&
            countedResources_.insert(inherited.resources.number).second) {
            RaiseCounter(document_, r, "/Font", "F", &existing.fontCounter);
            RaiseCounter(document_, r, "/ColorSpace", "CS", &existing.colorSpaceCounter);
            RaiseCounter(document_, r, "/Pattern", "P", &existing.patternCounter);
            RaiseCounter(document_, r, "/XObject", "I", &existing.imageCounter);
        }
        if (existing.oldLength > kLargeFile) PdfFindLargestStream(document_, page);
        existing.pageNumbers.push_back(number);
        existing.pageTexts.push_back(std::move(page));
        return true;
    }

    PdfDocument* document_;
    std::unordered_set<int32_t> visited_;
    std::unordered_set<int32_t> countedResources_;
};

}  // namespace

int PdfCollectPages(PdfDocument* document) {
    PdfExistingFile& existing = document->existing;
    existing.pageNumbers.clear();
    existing.pageTexts.clear();
    // The count the root claims is not trusted, but one beyond the objects the
    // file could hold is no page tree at all.
    std::string_view countValue;
    int64_t claimed = 0;
    if (!PdfDictValue(existing.pagesText, "/Count", &countValue) ||
        !PdfParseWholeInteger(countValue, &claimed) || claimed < 0 ||
        claimed > document->objectNumberOffset)
        return 0;
    TreeWalk walk(document);
    if (!walk.Start(existing.pagesNumber, existing.pagesText)) {
        existing.pageNumbers.clear();
        existing.pageTexts.clear();
        return 0;
    }
    existing.pageCount = static_cast<int32_t>(existing.pageNumbers.size());
    // New pages hang under the root: what it passes on must not reach them.
    std::string_view rotate, crop;
    double degrees = 0;
    bool rotated = PdfDictValue(existing.pagesText, "/Rotate", &rotate) &&
                   !(PdfParseNumber(rotate, &degrees) && degrees == 0);
    existing.rootPassesRotateOrCrop =
        rotated || PdfDictValue(existing.pagesText, "/CropBox", &crop);
    return 1;
}

void PdfFindLargestStream(PdfDocument* document, std::string_view page) {
    std::string_view body = PdfObjectBody(page);
    if (body.empty()) return;
    size_t from = static_cast<size_t>(body.data() - page.data());
    ConvReferenceScan scan;
    int skip = 0;
    for (size_t pos = from; pos < page.size(); ++pos) {
        if (ConvScanIsEndobj(page, pos)) return;
        if (page[pos] == '/') {
            // The flag stands for the value of the last key read.
            skip = 0;
            ConvScanParentKey(page, pos, &skip, 1);
            scan = ConvReferenceScan{};
        }
        if (!ConvScanReference(page, pos, &scan)) continue;
        int32_t number = static_cast<int32_t>(scan.number);
        scan = ConvReferenceScan{};
        if (skip) continue;
        std::string object;
        if (!PdfLoadObjectText(document, number, &object)) continue;
        std::string_view value;
        if (!PdfDictValue(PdfObjectBody(object), "/Length", &value)) continue;
        int64_t length = 0;
        int32_t lengthNumber = 0, generation = 0;
        if (PdfParseReference(value, &lengthNumber, &generation)) {
            std::string lengthObject;
            if (!PdfLoadObjectText(document, lengthNumber, &lengthObject) ||
                !PdfParseWholeInteger(PdfObjectBody(lengthObject), &length))
                continue;
        } else if (!PdfParseWholeInteger(value, &length)) {
            continue;
        }
        if (length < 1) continue;
        if (length > document->existing.largestStream) document->existing.largestStream = length;
        return;
    }
}
