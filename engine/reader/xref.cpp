// The cross-reference chain of an existing file, its trailers and /ID, and the
// catalog and Pages objects it names.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/document.h"
#include "engine/reader/pdf_string.h"
#include "engine/reader/reader.h"
#include "engine/reader/scanner.h"
#include "engine/reader/window.h"

using namespace tess::engine;

namespace {

constexpr int64_t kMaxWindow = 0xA00000;
constexpr size_t kMaxTrailer = 1u << 20;
// The shortest cross-reference entry, line end included.
constexpr int64_t kMinEntryBytes = 19;

struct Trailer {
    std::string text;  // the dictionary, "<<" to ">>"
};

// The dictionary that starts at `offset`, read in growing pieces.
bool ReadDictAt(PdfDocument* document, int64_t offset, std::string* out) {
    int64_t available = document->existing.oldLength - offset;
    size_t size = 4096;
    for (;;) {
        size_t want = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(size), available));
        if (want == 0) return false;
        out->assign(want, '\0');
        int64_t n = document->outputFile->ReadAt(out->data(), want, offset);
        if (n <= 0) return false;
        out->resize(static_cast<size_t>(n));
        size_t end = PdfValueEnd(*out, 0);
        if (end != kPdfNoPos && out->substr(0, 2) == "<<") {
            out->resize(end);
            // Every entry a key and one whole value: a trailer read any looser
            // would take values that other readers do not see.
            std::vector<std::string_view> keys;
            return PdfDictKeys(*out, 0, &keys);
        }
        if (static_cast<int64_t>(n) >= available || size >= kMaxTrailer) return false;
        size *= 4;
    }
}

// One section at `offset`: "xref", its subsections, "trailer" and the dictionary.
bool ReadSection(PdfDocument* document, PdfReadWindow& w, int64_t offset, bool store,
                 int64_t* highest, Trailer* trailer) {
    const int64_t length = document->existing.oldLength;
    if (!PdfWindowSeek(document, w, offset) || !PdfWindowStartsWith(document, w, "xref"))
        return false;
    for (int i = 0; i < 4; ++i) PdfAdvanceCursor(document, w);
    if (!PdfIsSpaceByte(static_cast<unsigned char>(PdfWindowByte(document, w))) || w.end)
        return false;
    for (;;) {
        int c = PdfSkipWhiteSpaceRefill(document, w);
        if (w.end) return false;
        if (PdfWindowStartsWith(document, w, "trailer")) break;
        if (c < '0' || c > '9') return false;
        int64_t first = 0;
        if (!PdfScanDigits(document, w, 10, &first)) return false;
        int64_t count = PdfScanXrefCount(document, w);
        if (count < 0 || first > kPdfMaxObjectNumber || count > kPdfMaxObjectNumber - first + 1)
            return false;
        // Every entry needs its bytes in the file.
        if (count > (length - PdfWindowPosition(w)) / kMinEntryBytes) return false;
        for (int64_t k = 0; k < count; ++k) {
            int64_t entryOffset = 0, generation = 0;
            if (!PdfScanDigits(document, w, 10, &entryOffset) ||
                !PdfScanDigits(document, w, 5, &generation))
                return false;
            int type = PdfSkipWhiteSpaceRefill(document, w);
            if (type != 'n' && type != 'f') return false;
            PdfAdvanceCursor(document, w);
            int32_t number = static_cast<int32_t>(first + k);
            *highest = std::max<int64_t>(*highest, number);
            if (store && number > 0)
                PdfStoreXrefEntry(document, number, entryOffset, static_cast<int32_t>(generation),
                                  type == 'f' || generation > 65535);
        }
    }
    for (int i = 0; i < 7; ++i) PdfAdvanceCursor(document, w);
    if (PdfSkipWhiteSpaceRefill(document, w) != '<') return false;
    return ReadDictAt(document, PdfWindowPosition(w), &trailer->text);
}

constexpr const char* kCrossReferenceStream =
    "has cross-reference streams: only classic cross-reference tables are read";

int Refuse(PdfDocument* document, const char* why) {
    PdfErrorHook(document, kPdfErrFile, "%s", why);
    return 0;
}

// Whether the object at `offset` is a cross-reference stream: "N G obj" and a
// dictionary of /Type /XRef. Anything else where a table should be is damage.
bool CrossReferenceStreamAt(PdfDocument* document, int64_t offset) {
    std::string text(4096, '\0');
    const int64_t n = document->outputFile->ReadAt(text.data(), text.size(), offset);
    if (n <= 0) return false;
    text.resize(static_cast<size_t>(n));
    const size_t dict = PdfObjectDictStart(text);
    PdfDictEntry type;
    if (dict == kPdfNoPos || PdfSkipBlank(text, 0) == dict ||
        !PdfFindDictEntry(text, dict, "/Type", &type))
        return false;
    return std::string_view(text).substr(type.value, type.valueEnd - type.value) == "/XRef";
}

// The offset after the last "startxref" of the file's tail, or -1 with the report
// of what is wrong with it: a file cut short has none, while a damaged one may have
// one that gives no offset or one past its end.
int64_t FindStartxref(PdfDocument* document) {
    const int64_t length = document->existing.oldLength;
    const int64_t tail = std::min<int64_t>(length, 1024);
    std::string bytes(static_cast<size_t>(tail), '\0');
    size_t at = std::string::npos;
    if (tail > 0 && document->outputFile->ReadAt(bytes.data(), bytes.size(), length - tail) == tail)
        at = bytes.rfind("startxref");
    if (at == std::string::npos) {
        Refuse(document, "not a whole PDF file: no startxref at its end");
        return -1;
    }
    size_t pos = PdfSkipBlank(bytes, at + 9);
    size_t end = pos;
    while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9') ++end;
    if (end == pos) {
        Refuse(document, "damaged: its startxref gives no offset");
        return -1;
    }
    int64_t offset = 0;
    if (!PdfParseWholeInteger(std::string_view(bytes).substr(pos, end - pos), &offset))
        offset = INT64_MAX;  // more digits than any file has bytes
    if (offset >= length) {
        PdfErrorHook(
            document, kPdfErrFile,
            "damaged: its startxref points past its end (to byte %s of a file of %lld bytes)",
            std::string(bytes, pos, std::min<size_t>(end - pos, 20)).c_str(),
            static_cast<long long>(length));
        return -1;
    }
    return offset;
}

bool ReferenceValue(const std::string& dict, std::string_view key, int32_t* number,
                    int32_t* generation) {
    std::string_view value;
    return PdfDictValue(dict, key, &value) && PdfParseReference(value, number, generation);
}

// The trailer's /ID: the first string kept as it stands, its bytes the file ID.
bool ReadId(PdfDocument* document, const std::string& trailer) {
    std::string_view value;
    if (!PdfDictValue(trailer, "/ID", &value)) return true;
    std::vector<std::string_view> strings;
    std::string first, second;
    if (!PdfArrayElements(value, &strings) || strings.size() != 2 ||
        !PdfDecodeString(strings[0], &first) || !PdfDecodeString(strings[1], &second))
        return false;
    PdfExistingFile& existing = document->existing;
    existing.idFirstRaw = std::string(strings[0]);
    existing.idSecondBytes = second;
    auto& fileId = document->security.fileId;
    std::fill(std::begin(fileId), std::end(fileId), 0);
    std::copy_n(first.begin(), std::min<size_t>(first.size(), 16), fileId);
    // The key of an encrypted file is made from all of the first string.
    return first.size() == 16 || !document->security.encrypt;
}

bool LoadCatalog(PdfDocument* document) {
    PdfExistingFile& existing = document->existing;
    if (!PdfLoadObjectText(document, existing.rootNumber, &existing.rootText)) return false;
    PdfDictEntry entry;
    std::string_view pages;
    if (!PdfDictValue(existing.rootText, "/Pages", &pages) ||
        !PdfParseReference(pages, &existing.pagesNumber, &existing.pagesGeneration))
        return false;
    if (existing.pagesNumber == existing.rootNumber) return false;
    auto it = existing.objects.find(existing.pagesNumber);
    if (it == existing.objects.end() || it->second.generation != existing.pagesGeneration)
        return false;
    if (!PdfLoadObjectText(document, existing.pagesNumber, &existing.pagesText)) return false;
    // The root of the tree is a Pages node: it has kids and a count.
    const std::string& text = existing.pagesText;
    size_t dict = PdfObjectDictStart(text);
    return PdfFindDictEntry(text, dict, "/Kids", &entry) &&
           PdfFindDictEntry(text, dict, "/Count", &entry);
}

}  // namespace

void PdfStoreXrefEntry(PdfDocument* document, int32_t number, int64_t offset, int32_t generation,
                       bool free) {
    if (number <= 0 || number > kPdfMaxObjectNumber) return;
    // The newest section is read first: an entry already there wins.
    document->existing.objects.try_emplace(number, PdfOldObject{offset, generation, free});
}

int PdfParseXref(PdfDocument* document) {
    PdfExistingFile& existing = document->existing;
    int64_t start = FindStartxref(document);
    if (start < 0) return 0;
    existing.startxref = start;

    PdfReadWindow window;
    window.bytes.assign(static_cast<size_t>(std::clamp<int64_t>(existing.oldLength, 1, kMaxWindow)),
                        0);
    std::unordered_set<int64_t> seen;
    std::vector<Trailer> trailers;
    int64_t highest = 0;
    for (int64_t offset = start; offset >= 0;) {
        if (!seen.insert(offset).second || trailers.size() >= kPdfMaxXrefSections) return 0;
        Trailer trailer;
        if (!ReadSection(document, window, offset, true, &highest, &trailer)) {
            if ((!PdfWindowSeek(document, window, offset) ||
                 !PdfWindowStartsWith(document, window, "xref")) &&
                CrossReferenceStreamAt(document, offset))
                return Refuse(document, kCrossReferenceStream);
            return 0;
        }
        std::string_view value;
        // A hybrid file hides objects in a cross-reference stream we do not read.
        if (PdfDictValue(trailer.text, "/XRefStm", &value))
            return Refuse(document, kCrossReferenceStream);
        offset = -1;
        if (PdfDictValue(trailer.text, "/Prev", &value)) {
            int64_t prev = 0;
            if (!PdfParseWholeInteger(value, &prev) || prev < 0 || prev >= existing.oldLength)
                return 0;
            offset = prev;
        }
        trailers.push_back(std::move(trailer));
    }

    // /Size bounds the numbers; a missing or too small one gives way to the
    // highest number listed.
    int64_t size = 0;
    std::string_view sizeValue;
    if (PdfDictValue(trailers.front().text, "/Size", &sizeValue) &&
        (!PdfParseWholeInteger(sizeValue, &size) || size < 0))
        return 0;
    if (size == 0 && highest == 0) return 0;
    size = std::max(size, highest + 1);
    if (size > static_cast<int64_t>(kPdfMaxObjectNumber) + 1) return 0;
    document->objectNumberOffset = static_cast<int32_t>(size - 1);

    // The newest trailer that has each value wins.
    bool haveRoot = false, haveInfo = false, haveEncrypt = false, haveId = false;
    for (const Trailer& t : trailers) {
        int32_t n, g;
        if (!haveRoot && ReferenceValue(t.text, "/Root", &n, &g)) {
            existing.rootNumber = n;
            existing.rootGeneration = g;
            haveRoot = true;
        }
        if (!haveInfo && ReferenceValue(t.text, "/Info", &n, &g)) {
            existing.infoNumber = n;
            existing.infoGeneration = g;
            haveInfo = true;
        }
        std::string_view value;
        if (!haveEncrypt && PdfDictValue(t.text, "/Encrypt", &value)) {
            // Only an encryption dictionary of its own object can be kept.
            if (!PdfParseReference(value, &n, &g)) return 0;
            existing.encryptNumber = n;
            existing.encryptGeneration = g;
            haveEncrypt = true;
        }
        if (!haveId && PdfDictValue(t.text, "/ID", &value)) haveId = true;
    }
    if (!haveRoot) return 0;
    for (int32_t n : {existing.rootNumber, existing.infoNumber, existing.encryptNumber})
        if (n > size - 1) return 0;
    auto root = existing.objects.find(existing.rootNumber);
    if (root == existing.objects.end() || root->second.generation != existing.rootGeneration)
        return 0;

    if (haveEncrypt) {
        document->security.encrypt = 1;
        if (!haveId) return 0;  // the file key needs the first /ID string
    }
    for (const Trailer& t : trailers) {
        std::string_view value;
        if (!PdfDictValue(t.text, "/ID", &value)) continue;
        if (!ReadId(document, t.text)) return 0;
        break;
    }
    if (haveEncrypt && !PdfReadEncryptDict(document))
        return Refuse(document, "encrypted in a way this program does not read");
    if (haveEncrypt && !PdfAuthenticate(document))
        return Refuse(document, "encrypted with a password");

    PdfReadInfo(document);
    if (!LoadCatalog(document)) return 0;
    if (document->openMode != PdfOpenMode::kNew && !PdfCollectPages(document)) return 0;
    return 1;
}

int PdfIsEncryptedFile(const char* name) try {
    if (!name || !*name) return 0;
    PdfDocument* document = PdfNewDocument();
    if (!document) return 0;
    int result = 0;
    auto file = std::make_unique<tess::platform::OutputFile>();
    if (file->OpenExisting(name, false)) {
        document->outputFile = std::move(file);
        document->readProc = PdfFileReadCallback;
        document->seekProc = PdfFileSeekCallback;
        document->tellProc = PdfFileTellCallback;
        PdfExistingFile& existing = document->existing;
        existing.oldLength = document->outputFile->Size();
        int64_t offset = existing.oldLength > 0 ? FindStartxref(document) : -1;
        PdfReadWindow window;
        window.bytes.assign(
            static_cast<size_t>(std::clamp<int64_t>(existing.oldLength, 1, kMaxWindow)), 0);
        std::unordered_set<int64_t> seen;
        int64_t highest = 0;
        while (offset >= 0 && seen.insert(offset).second &&
               seen.size() <= static_cast<size_t>(kPdfMaxXrefSections)) {
            Trailer trailer;
            if (!ReadSection(document, window, offset, false, &highest, &trailer)) break;
            std::string_view value;
            if (PdfDictValue(trailer.text, "/Encrypt", &value)) {
                result = 1;
                break;
            }
            int64_t prev = -1;
            if (!PdfDictValue(trailer.text, "/Prev", &value) ||
                !PdfParseWholeInteger(value, &prev) || prev < 0 || prev >= existing.oldLength)
                break;
            offset = prev;
        }
        document->outputFile.reset();
        document->readProc = nullptr;
        document->seekProc = nullptr;
        document->tellProc = nullptr;
    }
    PdfDeleteDocument(document);
    return result;
} catch (...) {
    return PdfThrown(nullptr, 0);
}
