// Decoding PDF string values.
#include "engine/reader/pdf_string.h"

#include "engine/reader/scanner.h"

using namespace tess::engine;

namespace {

bool IsOctal(char c) {
    return c >= '0' && c <= '7';
}

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

int PdfHexDigitValue(int byte) {
    if (byte >= '1' && byte <= '9') return byte - '0';
    if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
    if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
    return 0;
}

int PdfOctalDigitValue(const char* text) {
    int value = 0;
    for (; text && IsOctal(*text); ++text) value = (value * 8 + (*text - '0')) & 0xFFFF;
    return value;
}

void PdfUnescapeString(char* buffer, size_t* length) {
    size_t in = 0, out = 0, n = *length;
    while (in < n) {
        char c = buffer[in++];
        if (c == '\r') {
            // A bare end of line inside a literal string stands for one LF.
            if (in < n && buffer[in] == '\n') ++in;
            buffer[out++] = '\n';
            continue;
        }
        if (c != '\\') {
            buffer[out++] = c;
            continue;
        }
        if (in >= n) break;  // a lone backslash at the end stands for nothing
        char e = buffer[in++];
        switch (e) {
            case '\r':
                if (in < n && buffer[in] == '\n') ++in;
                break;
            case '\n':
                break;
            case 'n':
                buffer[out++] = '\n';
                break;
            case 'r':
                buffer[out++] = '\r';
                break;
            case 't':
                buffer[out++] = '\t';
                break;
            case 'b':
                buffer[out++] = '\b';
                break;
            case 'f':
                buffer[out++] = '\f';
                break;
            default:
                if (IsOctal(e)) {
                    int value = e - '0';
                    for (int k = 0; k < 2 && in < n && IsOctal(buffer[in]); ++k)
                        value = value * 8 + (buffer[in++] - '0');
                    buffer[out++] = static_cast<char>(value & 0xFF);
                } else {
                    buffer[out++] = e;
                }
                break;
        }
    }
    *length = out;
}

namespace tess::engine {

bool PdfDecodeString(std::string_view value, std::string* bytes) {
    bytes->clear();
    if (value.size() >= 2 && value.front() == '(' && value.back() == ')' &&
        PdfValueEnd(value, 0) == value.size()) {
        std::string inner(value.substr(1, value.size() - 2));
        size_t length = inner.size();
        PdfUnescapeString(inner.data(), &length);
        inner.resize(length);
        *bytes = std::move(inner);
        return true;
    }
    if (value.size() >= 2 && value.front() == '<' && value.back() == '>' &&
        value.substr(0, 2) != "<<") {
        int high = -1;
        for (char c : value.substr(1, value.size() - 2)) {
            if (PdfIsSpaceByte(static_cast<unsigned char>(c))) continue;
            if (!IsHex(c)) return false;
            int d = PdfHexDigitValue(c);
            if (high < 0) {
                high = d;
            } else {
                bytes->push_back(static_cast<char>(high * 16 + d));
                high = -1;
            }
        }
        // An odd last digit stands as if followed by 0.
        if (high >= 0) bytes->push_back(static_cast<char>(high * 16));
        return true;
    }
    return false;
}

}  // namespace tess::engine
