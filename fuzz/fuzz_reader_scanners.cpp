// The reader's text scanners, lexer, string decoding and token tests on
// arbitrary text, and the window scanners on arbitrary input with tiny fills.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/document.h"
#include "engine/reader/pdf_string.h"
#include "engine/reader/scanner.h"
#include "engine/reader/token_tests.h"
#include "engine/reader/window.h"

using namespace tess::engine;

namespace {

const std::string* gInput = nullptr;

int64_t ReadInput(PdfDocument* document, void* bytes, size_t count) {
    int64_t& pos = document->existing.inputPosition;
    if (pos < 0 || pos >= static_cast<int64_t>(gInput->size())) return 0;
    size_t n = std::min(count, gInput->size() - static_cast<size_t>(pos));
    std::memcpy(bytes, gInput->data() + pos, n);
    pos += static_cast<int64_t>(n);
    return static_cast<int64_t>(n);
}

int SeekInput(PdfDocument* document, int64_t offset) {
    document->existing.inputPosition = offset;
    return 1;
}

void TextScanners(const std::string& text) {
    std::string_view t(text);
    const char* c = text.c_str();
    while (*c) PdfParseInteger(&c);
    c = text.c_str();
    PdfScanToDelimiter(&c);
    PdfSkipWhiteSpace(&c);
    const char* end = nullptr;
    PdfFindMatchingClose(text.c_str(), "<<", ">>", &end);
    PdfFindMatchingClose(text.c_str(), "[", "]", &end);
    const char* key = text.c_str();
    PdfFindKey(&key, "/Kids");
    const char* bounded = text.c_str();
    PdfFindKeyBefore(text.data(), text.size(), &bounded, "/Root", ">>");
    // Every start position is lexed; the first few hundred keep a run fast.
    for (size_t pos = 0; pos < std::min<size_t>(t.size(), 512); pos = PdfSkipBlank(t, pos + 1)) {
        size_t valueEnd = PdfEntryValueEnd(t, pos);
        if (valueEnd != kPdfNoPos && valueEnd <= pos) __builtin_trap();
    }
    std::string_view value;
    std::vector<std::string_view> keys, elements;
    PdfDictKeys(t, PdfObjectDictStart(t), &keys);
    for (std::string_view k : keys)
        if (PdfDictValue(t, k, &value)) {
            std::string bytes;
            PdfDecodeString(value, &bytes);
            PdfArrayElements(value, &elements);
            int32_t n, g;
            PdfParseReference(value, &n, &g);
            double d;
            PdfParseNumber(value, &d);
        }
    ConvReferenceScan scan;
    int flag = 0;
    for (size_t pos = 0; pos < t.size(); ++pos) {
        ConvScanParentKey(t, pos, &flag, 1);
        ConvScanIsEndobj(t, pos);
        if (ConvScanReference(t, pos, &scan)) scan = ConvReferenceScan{};
    }
    std::string copy = text;
    size_t length = copy.size();
    PdfUnescapeString(copy.data(), &length);
    if (length > copy.size()) __builtin_trap();
}

void WindowScanners(PdfDocument* document, const std::string& input) {
    gInput = &input;
    PdfReadWindow window;
    window.bytes.assign(1 + input.size() % 7, 0);
    PdfWindowSeek(document, window, 0);
    for (int step = 0; step < 64 && !window.end; ++step) {
        switch (step % 5) {
            case 0:
                PdfScanInteger(document, window);
                break;
            case 1:
                PdfScanXrefCount(document, window);
                break;
            case 2:
                PdfSkipWhiteSpaceRefill(document, window);
                PdfAdvanceCursor(document, window);
                break;
            case 3:
                PdfScanToDelimiterRefill(document, window);
                PdfWindowStartsWith(document, window, "trailer");
                PdfAdvanceCursor(document, window);
                break;
            default: {
                int64_t v;
                if (!PdfScanDigits(document, window, 10, &v)) PdfAdvanceCursor(document, window);
                break;
            }
        }
        if (window.cursor > window.length) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    TextScanners(text);
    PdfDocument* document = PdfNewDocument();
    document->readProc = ReadInput;
    document->seekProc = SeekInput;
    document->existing.oldLength = static_cast<int64_t>(size);
    WindowScanners(document, text);
    document->readProc = nullptr;
    document->seekProc = nullptr;
    PdfDeleteDocument(document);
    return 0;
}
