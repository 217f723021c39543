// Read windows, their scanners, and loading single objects of an existing file.
#include "engine/reader/window.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>

#include "engine/document.h"
#include "engine/reader/scanner.h"

using namespace tess::engine;

namespace {

bool IsDigit(int c) {
    return c >= '0' && c <= '9';
}

bool Refill(PdfDocument* document, PdfReadWindow& w) {
    if (w.end) return false;
    w.start += static_cast<int64_t>(w.length);
    w.cursor = 0;
    w.length = 0;
    if (!document->readProc || w.bytes.empty()) {
        w.end = true;
        return false;
    }
    int64_t n = document->readProc(document, w.bytes.data(), w.bytes.size());
    if (n <= 0) {
        w.end = true;
        return false;
    }
    w.length = static_cast<size_t>(n);
    return true;
}

// Reads a digit run at the cursor into `digits` (at most 42 kept, so that an
// overlong run is known as one).
void ReadDigitRun(PdfDocument* document, PdfReadWindow& w, std::string* digits) {
    digits->clear();
    for (;;) {
        int c = PdfWindowByte(document, w);
        if (!IsDigit(c)) return;
        if (digits->size() <= static_cast<size_t>(kPdfMaxDigits)) digits->push_back(char(c));
        ++w.cursor;
    }
}

int64_t DigitsValue(const std::string& digits) {
    if (digits.empty() || digits.size() > static_cast<size_t>(kPdfMaxDigits)) return -1;
    int64_t v = 0;
    for (char c : digits)
        v = std::min<int64_t>(v * 10 + (c - '0'), std::numeric_limits<int32_t>::max());
    return v;
}

// Steps over everything that is not a digit; false at the end of the input.
bool SkipToDigit(PdfDocument* document, PdfReadWindow& w) {
    for (;;) {
        int c = PdfWindowByte(document, w);
        if (w.end) return false;
        if (IsDigit(c)) return true;
        ++w.cursor;
    }
}

}  // namespace

int64_t PdfFileReadCallback(PdfDocument* document, void* bytes, size_t count) {
    if (!document->outputFile) return -1;
    int64_t n = document->outputFile->ReadAt(bytes, count, document->existing.inputPosition);
    if (n > 0) document->existing.inputPosition += n;
    return n;
}

int PdfFileSeekCallback(PdfDocument* document, int64_t offset) {
    if (!document->outputFile || offset < 0) return 0;
    document->existing.inputPosition = offset;
    return 1;
}

int64_t PdfFileTellCallback(PdfDocument* document) {
    return document->outputFile ? document->existing.inputPosition : -1;
}

void PdfAdvanceCursor(PdfDocument* document, PdfReadWindow& w) {
    if (PdfWindowByte(document, w) == 0 && w.end) return;
    ++w.cursor;
}

int PdfSkipWhiteSpaceRefill(PdfDocument* document, PdfReadWindow& w) {
    for (;;) {
        int c = PdfWindowByte(document, w);
        if (w.end) return 0;
        if (!PdfIsSpaceByte(static_cast<unsigned char>(c))) return c;
        ++w.cursor;
    }
}

int PdfScanToDelimiterRefill(PdfDocument* document, PdfReadWindow& w) {
    for (;;) {
        int c = PdfWindowByte(document, w);
        char byte = static_cast<char>(c);
        if (c == 0 || PdfIsWhiteSpace(&byte) || PdfIsDelimiter(&byte)) return c;
        ++w.cursor;
    }
}

void PdfScanToChar(PdfDocument* document, PdfReadWindow& w, int target) {
    for (;;) {
        int c = PdfWindowByte(document, w);
        if (w.end || c == target) return;
        ++w.cursor;
    }
}

int PdfScanToEither(PdfDocument* document, PdfReadWindow& w, int a, int b) {
    for (;;) {
        int c = PdfWindowByte(document, w);
        if (w.end) return -1;
        if (c == a) return 0;
        if (c == b) return 1;
        ++w.cursor;
    }
}

int64_t PdfScanInteger(PdfDocument* document, PdfReadWindow& w) {
    if (!SkipToDigit(document, w)) return -1;
    std::string digits;
    ReadDigitRun(document, w, &digits);
    for (;;) {
        int c = PdfWindowByte(document, w);
        if (w.end || (c != '.' && !IsDigit(c))) break;
        ++w.cursor;
    }
    return DigitsValue(digits);
}

int64_t PdfScanXrefCount(PdfDocument* document, PdfReadWindow& w) {
    if (!SkipToDigit(document, w)) return -1;
    int64_t runStart = PdfWindowPosition(w);
    std::string digits;
    ReadDigitRun(document, w, &digits);
    if (digits.size() > static_cast<size_t>(kPdfMaxDigits)) return -1;
    if (digits.size() <= 10) return DigitsValue(digits);
    // The count ran straight into the first entry's offset: go back to the offset.
    int64_t offset = runStart + static_cast<int64_t>(digits.size()) - 10;
    if (offset >= w.start) {
        w.cursor = static_cast<size_t>(offset - w.start);
    } else if (!PdfWindowSeek(document, w, offset)) {
        return -1;
    }
    return DigitsValue(digits.substr(0, digits.size() - 10));
}

int PdfSeekObject(PdfDocument* document, PdfReadWindow& w, int32_t number) {
    return PdfLoadObjectWindow(document, w, kPdfWindowFill, number);
}

int PdfLoadObjectWindow(PdfDocument* document, PdfReadWindow& w, size_t wanted, int32_t number) {
    int64_t offset = 0;
    if (number != 0) {
        auto it = document->existing.objects.find(number);
        if (it == document->existing.objects.end() || it->second.free || it->second.offset < 0 ||
            it->second.offset >= document->existing.oldLength)
            return 0;
        offset = it->second.offset;
    }
    w.bytes.assign(std::max<size_t>(wanted, 1), 0);
    return PdfWindowSeek(document, w, offset) && w.length > 0 ? 1 : 0;
}

void PdfCopyObjectText(PdfDocument*, const PdfReadWindow& w, std::string* slot) {
    std::string_view text(w.bytes.data() + w.cursor, w.length - w.cursor);
    size_t end = text.find("endobj");
    *slot = std::string(text.substr(0, end == std::string_view::npos ? text.size() : end + 6));
}

int PdfGetDictValue(PdfDocument* document, std::string_view text, std::string* value,
                    std::string_view key) {
    PdfDictEntry entry;
    if (!PdfFindDictEntry(text, PdfObjectDictStart(text), key, &entry)) return 0;
    std::string_view v = text.substr(entry.value, entry.valueEnd - entry.value);
    int32_t number = 0, generation = 0;
    if (PdfParseReference(v, &number, &generation)) {
        if (!PdfLoadObjectText(document, number, value)) return 0;
        return 1;
    }
    *value = std::string(v);
    return 1;
}

namespace tess::engine {

bool PdfWindowSeek(PdfDocument* document, PdfReadWindow& w, int64_t offset) {
    w.start = offset;
    w.length = 0;
    w.cursor = 0;
    w.end = false;
    if (!document->seekProc || !document->seekProc(document, offset)) {
        w.end = true;
        return false;
    }
    w.start = offset;
    w.length = 0;
    // Refill adds the (zero) length to the start.
    Refill(document, w);
    return true;
}

int PdfWindowByte(PdfDocument* document, PdfReadWindow& w) {
    if (w.cursor >= w.length && !Refill(document, w)) return 0;
    return static_cast<unsigned char>(w.bytes[w.cursor]);
}

bool PdfScanDigits(PdfDocument* document, PdfReadWindow& w, size_t maxDigits, int64_t* value) {
    int c = PdfSkipWhiteSpaceRefill(document, w);
    if (!IsDigit(c)) return false;
    std::string digits;
    ReadDigitRun(document, w, &digits);
    if (digits.size() > maxDigits || digits.size() > 18) return false;
    int64_t v = 0;
    for (char d : digits) v = v * 10 + (d - '0');
    *value = v;
    return true;
}

bool PdfWindowStartsWith(PdfDocument* document, PdfReadWindow& w, std::string_view word) {
    if (PdfWindowByte(document, w) == 0 && w.end) return false;
    if (w.length - w.cursor < word.size()) {
        // Bring the word into one fill.
        if (!PdfWindowSeek(document, w, PdfWindowPosition(w))) return false;
        if (w.length < word.size()) return false;
    }
    return PdfStartsWithNoCase(std::string_view(w.bytes.data(), w.length), w.cursor, word);
}

std::string_view PdfObjectBody(std::string_view t) {
    size_t pos = PdfSkipBlank(t, 0);
    for (int i = 0; i < 2; ++i) {
        size_t end = PdfValueEnd(t, pos);
        if (end == kPdfNoPos) return {};
        pos = PdfSkipBlank(t, end);
    }
    if (t.substr(pos, 3) != "obj") return {};
    pos = PdfSkipBlank(t, pos + 3);
    size_t end = PdfEntryValueEnd(t, pos);
    if (end == kPdfNoPos) return {};
    return t.substr(pos, end - pos);
}

bool PdfLoadObjectText(PdfDocument* document, int32_t number, std::string* text) {
    if (number <= 0) return false;
    const PdfExistingFile& existing = document->existing;
    auto it = existing.objects.find(number);
    if (it == existing.objects.end() || it->second.free || it->second.offset < 0 ||
        it->second.offset >= existing.oldLength)
        return false;
    const int64_t offset = it->second.offset;
    const int64_t available = existing.oldLength - offset;
    size_t size = 4096;
    for (;;) {
        size_t want = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(size), available));
        text->assign(want, '\0');
        int64_t n =
            document->outputFile ? document->outputFile->ReadAt(text->data(), want, offset) : -1;
        if (n <= 0) return false;
        text->resize(static_cast<size_t>(n));
        const bool whole = static_cast<int64_t>(n) >= available;
        std::string_view t(*text);
        // "N G obj" with this object's own number and generation.
        size_t pos = 0;
        int64_t head[2] = {-1, -1};
        bool headerOk = true;
        for (int64_t& h : head) {
            size_t end = PdfValueEnd(t, pos);
            if (end == kPdfNoPos || !PdfParseWholeInteger(t.substr(pos, end - pos), &h) || h < 0) {
                headerOk = false;
                break;
            }
            pos = PdfSkipBlank(t, end);
        }
        if (headerOk &&
            (head[0] != number || head[1] != it->second.generation || t.substr(pos, 3) != "obj"))
            return false;
        if (headerOk) {
            size_t body = PdfSkipBlank(t, pos + 3);
            size_t valueEnd = PdfEntryValueEnd(t, body);
            if (valueEnd != kPdfNoPos) {
                size_t after = PdfSkipBlank(t, valueEnd);
                size_t endobj = kPdfNoPos;
                if (t.substr(after, 6) == "stream") {
                    size_t es = t.find("endstream", after + 6);
                    if (es != kPdfNoPos) {
                        size_t e = PdfSkipBlank(t, es + 9);
                        if (t.substr(e, 6) == "endobj") endobj = e;
                    }
                } else if (t.substr(after, 6) == "endobj") {
                    endobj = after;
                } else if (t.size() - after >= 9 || whole) {
                    // Something else follows the value: the object ends at its value.
                    endobj = after;
                    text->resize(after);
                    return true;
                }
                if (endobj != kPdfNoPos) {
                    text->resize(endobj + 6);
                    return true;
                }
            }
        } else if (!whole || t.size() > 32) {
            return false;  // the offset does not point at this object
        }
        if (whole) {
            // No "endobj" before the end of the file: only the bytes present.
            return headerOk && !PdfObjectBody(t).empty();
        }
        if (size >= kPdfMaxObjectText) return false;
        size *= 4;
    }
}

}  // namespace tess::engine
