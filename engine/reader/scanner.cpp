// Text scanners and the small lexer the reader uses on object texts.
#include "engine/reader/scanner.h"

#include <bitset>
#include <cstring>
#include <limits>

#include "common/lower.h"
#include "engine/reader/pdf_string.h"

using namespace tess::engine;

namespace {

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

bool IsRegular(unsigned char c) {
    return !PdfIsSpaceByte(c) && !PdfIsPdfDelimiter(c);
}

// End of a literal string starting on its "(": nested parentheses balance and a
// backslash escapes the next byte.
size_t LiteralEnd(std::string_view t, size_t pos) {
    int depth = 0;
    for (size_t i = pos; i < t.size(); ++i) {
        char c = t[i];
        if (c == '\\') {
            ++i;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (--depth == 0) return i + 1;
        }
    }
    return kPdfNoPos;
}

size_t HexEnd(std::string_view t, size_t pos) {
    size_t close = t.find('>', pos + 1);
    return close == kPdfNoPos ? kPdfNoPos : close + 1;
}

// Saturating decimal accumulation; false for a run longer than the scanners take.
bool AccumulateDigits(const char* p, size_t n, int32_t* value) {
    if (n > static_cast<size_t>(kPdfMaxDigits)) return false;
    int64_t v = 0;
    for (size_t i = 0; i < n; ++i) {
        v = v * 10 + (p[i] - '0');
        if (v > std::numeric_limits<int32_t>::max()) v = std::numeric_limits<int32_t>::max();
    }
    *value = static_cast<int32_t>(v);
    return true;
}

}  // namespace

int PdfIsWhiteSpace(const char* p) {
    char c = *p;
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ' ? 1 : 0;
}

int PdfIsDelimiter(const char* p) {
    char c = *p;
    return c == '/' || c == '<' || c == '>' || c == '[' || c == ']' ? 1 : 0;
}

int32_t PdfParseInteger(const char** cursor) {
    const char* p = *cursor;
    while (*p && !IsDigit(static_cast<unsigned char>(*p))) ++p;
    if (!*p) {
        *cursor = p;
        return 0;
    }
    const char* digits = p;
    while (IsDigit(static_cast<unsigned char>(*p))) ++p;
    int32_t value = 0;
    if (!AccumulateDigits(digits, static_cast<size_t>(p - digits), &value)) value = 0;
    while (*p == '.' || IsDigit(static_cast<unsigned char>(*p))) ++p;
    *cursor = p;
    return value;
}

void PdfStepCursor(const char** cursor) {
    if (**cursor) ++*cursor;
}

void PdfSkipWhiteSpace(const char** cursor) {
    while (PdfIsWhiteSpace(*cursor)) ++*cursor;
}

int PdfScanToDelimiter(const char** cursor) {
    while (**cursor && !PdfIsWhiteSpace(*cursor) && !PdfIsDelimiter(*cursor)) ++*cursor;
    return static_cast<unsigned char>(**cursor);
}

int PdfFindKey(const char** cursor, const char* key) {
    std::string_view text(*cursor);
    size_t dict = PdfObjectDictStart(text);
    if (dict == kPdfNoPos) return 0;
    PdfDictEntry entry;
    if (!PdfFindDictEntry(text, dict, key, &entry)) return 0;
    *cursor += entry.key;
    return 1;
}

int PdfFindKeyBefore(const char* start, size_t length, const char** cursor, const char* key,
                     const char* stop) {
    std::string_view text(start, length);
    size_t pos = static_cast<size_t>(*cursor - start);
    for (; pos < length; ++pos) {
        if (PdfStartsWithNoCase(text, pos, stop)) {
            *cursor = start + pos;
            return -2;
        }
        if (PdfStartsWithNoCase(text, pos, key)) {
            *cursor = start + pos;
            return 0;
        }
    }
    *cursor = start + length;
    return -1;
}

int PdfFindMatchingClose(const char* text, const char* open, const char* close, const char** end) {
    std::string_view t(text);
    if (!PdfStartsWithNoCase(t, 0, open)) return 0;
    // Only the two group kinds exist; both end where their value ends.
    (void)close;
    size_t stop = PdfValueEnd(t, 0);
    if (stop == kPdfNoPos) return 0;
    *end = text + stop;
    return 1;
}

namespace tess::engine {

bool PdfStartsWithNoCase(std::string_view text, size_t pos, std::string_view word) {
    if (pos > text.size() || text.size() - pos < word.size()) return false;
    return tess::common::EqualsNoCase(text.substr(pos, word.size()), word);
}

bool PdfIsSpaceByte(unsigned char c) {
    return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool PdfIsPdfDelimiter(unsigned char c) {
    return std::strchr("()<>[]{}/%", c) != nullptr && c != 0;
}

size_t PdfSkipBlank(std::string_view t, size_t pos) {
    while (pos < t.size()) {
        unsigned char c = static_cast<unsigned char>(t[pos]);
        if (PdfIsSpaceByte(c)) {
            ++pos;
        } else if (c == '%') {
            while (pos < t.size() && t[pos] != '\r' && t[pos] != '\n') ++pos;
        } else {
            break;
        }
    }
    return pos;
}

size_t PdfValueEnd(std::string_view t, size_t pos) {
    if (pos >= t.size()) return kPdfNoPos;
    int depth = 0;
    // What each open level is, so that "]" closes only an array and ">>" only a
    // dictionary: "[>>" read as one value would end a dictionary somewhere else.
    std::bitset<kPdfMaxNesting + 1> isArray;
    size_t i = pos;
    while (i < t.size()) {
        unsigned char c = static_cast<unsigned char>(t[i]);
        size_t next;
        if (c == '(') {
            next = LiteralEnd(t, i);
        } else if (c == '<' && i + 1 < t.size() && t[i + 1] == '<') {
            if (++depth > kPdfMaxNesting) return kPdfNoPos;
            isArray[static_cast<size_t>(depth)] = false;
            next = i + 2;
        } else if (c == '<') {
            next = HexEnd(t, i);
        } else if (c == '>' && i + 1 < t.size() && t[i + 1] == '>') {
            if (depth == 0 || isArray[static_cast<size_t>(depth)]) return kPdfNoPos;
            --depth;
            next = i + 2;
        } else if (c == '[') {
            if (++depth > kPdfMaxNesting) return kPdfNoPos;
            isArray[static_cast<size_t>(depth)] = true;
            next = i + 1;
        } else if (c == ']') {
            if (depth == 0 || !isArray[static_cast<size_t>(depth)]) return kPdfNoPos;
            --depth;
            next = i + 1;
        } else if (c == '/') {
            next = i + 1;
            while (next < t.size() && IsRegular(static_cast<unsigned char>(t[next]))) ++next;
        } else if (c == '>' || c == ')' || c == '{' || c == '}') {
            return kPdfNoPos;
        } else if (PdfIsSpaceByte(c) || c == '%') {
            if (depth == 0) return kPdfNoPos;
            next = PdfSkipBlank(t, i);
        } else {
            next = i;
            while (next < t.size() && IsRegular(static_cast<unsigned char>(t[next]))) ++next;
        }
        if (next == kPdfNoPos) return kPdfNoPos;
        i = next;
        if (depth == 0) return i;
    }
    return kPdfNoPos;
}

size_t PdfEntryValueEnd(std::string_view t, size_t pos) {
    size_t end = PdfValueEnd(t, pos);
    if (end == kPdfNoPos) return end;
    // "N G R": two unsigned whole numbers and the keyword. The reference is one
    // value even when its numbers are out of range ("0 0 R"): read as three, it
    // would end the dictionary early and hide every key after it.
    const auto digitsOnly = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            if (!IsDigit(static_cast<unsigned char>(t[i]))) return false;
        return to > from;
    };
    if (!digitsOnly(pos, end)) return end;
    size_t g = PdfSkipBlank(t, end);
    size_t gEnd = PdfValueEnd(t, g);
    if (gEnd == kPdfNoPos || !digitsOnly(g, gEnd)) return end;
    size_t r = PdfSkipBlank(t, gEnd);
    if (r < t.size() && t[r] == 'R' && (r + 1 == t.size() || !IsRegular(t[r + 1]))) return r + 1;
    return end;
}

size_t PdfObjectDictStart(std::string_view t) {
    size_t pos = PdfSkipBlank(t, 0);
    if (pos < t.size() && IsDigit(static_cast<unsigned char>(t[pos]))) {
        // "N G obj" first.
        for (int i = 0; i < 2; ++i) {
            size_t end = PdfValueEnd(t, pos);
            if (end == kPdfNoPos) return kPdfNoPos;
            pos = PdfSkipBlank(t, end);
        }
        if (!PdfStartsWithNoCase(t, pos, "obj")) return kPdfNoPos;
        pos = PdfSkipBlank(t, pos + 3);
    }
    if (t.substr(pos, 2) != "<<") return kPdfNoPos;
    return pos;
}

bool PdfFindDictEntry(std::string_view t, size_t dict, std::string_view key, PdfDictEntry* entry) {
    if (dict == kPdfNoPos || t.substr(dict, 2) != "<<") return false;
    size_t pos = dict + 2;
    for (;;) {
        pos = PdfSkipBlank(t, pos);
        if (pos >= t.size() || t.substr(pos, 2) == ">>") return false;
        if (t[pos] != '/') return false;  // a dictionary holds keys and values only
        size_t keyEnd = PdfValueEnd(t, pos);
        if (keyEnd == kPdfNoPos) return false;
        size_t value = PdfSkipBlank(t, keyEnd);
        size_t valueEnd = PdfEntryValueEnd(t, value);
        if (valueEnd == kPdfNoPos) return false;
        if (keyEnd - pos == key.size() && PdfStartsWithNoCase(t, pos, key)) {
            *entry = PdfDictEntry{pos, value, valueEnd, keyEnd};
            return true;
        }
        pos = valueEnd;
    }
}

bool PdfDictEntries(std::string_view t, size_t dict, std::vector<PdfDictEntry>* entries,
                    size_t* end) {
    entries->clear();
    if (dict == kPdfNoPos || t.substr(dict, 2) != "<<") return false;
    size_t pos = dict + 2;
    for (;;) {
        pos = PdfSkipBlank(t, pos);
        if (t.substr(pos, 2) == ">>") {
            if (end) *end = pos + 2;
            return true;
        }
        if (pos >= t.size() || t[pos] != '/') return false;
        size_t keyEnd = PdfValueEnd(t, pos);
        if (keyEnd == kPdfNoPos) return false;
        size_t value = PdfSkipBlank(t, keyEnd);
        size_t valueEnd = PdfEntryValueEnd(t, value);
        if (valueEnd == kPdfNoPos) return false;
        entries->push_back(PdfDictEntry{pos, value, valueEnd, keyEnd});
        pos = valueEnd;
    }
}

bool PdfDictKeys(std::string_view t, size_t dict, std::vector<std::string_view>* keys) {
    keys->clear();
    std::vector<PdfDictEntry> entries;
    if (!PdfDictEntries(t, dict, &entries)) return false;
    for (const PdfDictEntry& entry : entries)
        keys->push_back(t.substr(entry.key, entry.keyEnd - entry.key));
    return true;
}

std::string PdfNameChars(std::string_view name) {
    std::string out;
    for (size_t i = 1; i < name.size(); ++i) {
        if (name[i] == '#' && i + 2 < name.size()) {
            out.push_back(static_cast<char>(PdfHexDigitValue(name[i + 1]) * 16 +
                                            PdfHexDigitValue(name[i + 2])));
            i += 2;
        } else {
            out.push_back(name[i]);
        }
    }
    return out;
}

bool PdfDictValue(std::string_view object, std::string_view key, std::string_view* value) {
    PdfDictEntry entry;
    if (!PdfFindDictEntry(object, PdfObjectDictStart(object), key, &entry)) return false;
    *value = object.substr(entry.value, entry.valueEnd - entry.value);
    return true;
}

bool PdfParseWholeInteger(std::string_view v, int64_t* number) {
    size_t i = 0;
    bool negative = false;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) negative = v[i++] == '-';
    if (i == v.size() || v.size() - i > 18) return false;
    int64_t n = 0;
    for (; i < v.size(); ++i) {
        if (!IsDigit(static_cast<unsigned char>(v[i]))) return false;
        n = n * 10 + (v[i] - '0');
    }
    *number = negative ? -n : n;
    return true;
}

bool PdfParseNumber(std::string_view v, double* number) {
    size_t i = 0;
    bool negative = false;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) negative = v[i++] == '-';
    double n = 0, scale = 0;
    int digits = 0;
    for (; i < v.size(); ++i) {
        char c = v[i];
        if (c == '.' && scale == 0) {
            scale = 1;
        } else if (IsDigit(static_cast<unsigned char>(c)) && ++digits <= kPdfMaxDigits) {
            n = n * 10 + (c - '0');
            if (scale != 0) scale *= 10;
        } else {
            return false;
        }
    }
    if (digits == 0 || digits > kPdfMaxDigits) return false;
    if (scale != 0) n /= scale;
    *number = negative ? -n : n;
    return true;
}

bool PdfParseReference(std::string_view v, int32_t* number, int32_t* generation) {
    size_t pos = PdfSkipBlank(v, 0);
    int64_t parts[2];
    for (int64_t& part : parts) {
        size_t end = PdfValueEnd(v, pos);
        if (end == kPdfNoPos) return false;
        std::string_view token = v.substr(pos, end - pos);
        if (token.empty() || !IsDigit(static_cast<unsigned char>(token[0])) ||
            !PdfParseWholeInteger(token, &part))
            return false;
        pos = PdfSkipBlank(v, end);
    }
    if (pos >= v.size() || v[pos] != 'R' || PdfSkipBlank(v, pos + 1) != v.size()) return false;
    if (parts[0] <= 0 || parts[0] > std::numeric_limits<int32_t>::max() || parts[1] > 65535)
        return false;
    *number = static_cast<int32_t>(parts[0]);
    *generation = static_cast<int32_t>(parts[1]);
    return true;
}

bool PdfArrayElements(std::string_view array, std::vector<std::string_view>* elements) {
    elements->clear();
    if (array.empty() || array[0] != '[' || PdfValueEnd(array, 0) != array.size()) return false;
    size_t pos = 1;
    for (;;) {
        pos = PdfSkipBlank(array, pos);
        if (pos >= array.size()) return false;
        if (array[pos] == ']') return true;
        size_t end = PdfEntryValueEnd(array, pos);
        if (end == kPdfNoPos) return false;
        elements->push_back(array.substr(pos, end - pos));
        pos = end;
    }
}

}  // namespace tess::engine
