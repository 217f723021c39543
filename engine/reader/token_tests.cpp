// Token tests over raw object texts.
#include "engine/reader/token_tests.h"

#include <cctype>
#include <limits>

#include "engine/reader/scanner.h"

using namespace tess::engine;

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

bool EndsToken(std::string_view text, size_t pos) {
    return pos >= text.size() || PdfIsSpaceByte(static_cast<unsigned char>(text[pos])) ||
           PdfIsPdfDelimiter(static_cast<unsigned char>(text[pos]));
}

}  // namespace

void ConvScanParentKey(std::string_view text, size_t pos, int* flag, int enabled) {
    if (!flag || *flag != 0 || !enabled) return;
    if ((PdfStartsWithNoCase(text, pos, "/Parent") && EndsToken(text, pos + 7)) ||
        (PdfStartsWithNoCase(text, pos, "/B") && pos + 2 < text.size() && IsSpace(text[pos + 2])))
        *flag = 1;
}

int ConvScanIsEndobj(std::string_view text, size_t pos) {
    return PdfStartsWithNoCase(text, pos, "endobj") ? 1 : 0;
}

int ConvScanReference(std::string_view text, size_t pos, ConvReferenceScan* scan) {
    if (pos >= text.size()) return 0;
    char c = text[pos];
    if (c == 'R') {
        bool spaceBefore = pos > 0 && IsSpace(text[pos - 1]);
        bool endAfter =
            pos + 1 >= text.size() || !std::isalnum(static_cast<unsigned char>(text[pos + 1]));
        return scan->number > 0 && scan->generation >= 0 && spaceBefore && endAfter ? 1 : 0;
    }
    if (!IsDigit(c)) return 0;
    bool starts = pos == 0 || IsSpace(text[pos - 1]) ||
                  PdfIsPdfDelimiter(static_cast<unsigned char>(text[pos - 1]));
    if (!starts) return 0;
    size_t end = pos;
    int64_t value = 0;
    while (end < text.size() && IsDigit(text[end])) {
        value = value * 10 + (text[end] - '0');
        if (value > std::numeric_limits<int32_t>::max())
            value = std::numeric_limits<int32_t>::max();
        ++end;
    }
    if (scan->number < 0) {
        // A lone 0 names no object.
        if (value > 0) {
            scan->number = value;
            scan->numberAt = pos;
        }
    } else if (scan->generation < 0) {
        scan->generation = value;
        scan->generationAt = pos;
    } else {
        scan->number = scan->generation;
        scan->numberAt = scan->generationAt;
        scan->generation = value;
        scan->generationAt = pos;
    }
    return 0;
}
