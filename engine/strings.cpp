// Literal and hexadecimal strings, names and text sizes.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/lower.h"
#include "engine/document.h"

using namespace tess::engine;

namespace {

bool IsUtf16(const char* text) {
    return static_cast<unsigned char>(text[0]) == 0xFE &&
           static_cast<unsigned char>(text[1]) == 0xFF;
}

// Bytes of a text without its terminator.
size_t TextLength(const char* text) {
    if (!text) return 0;
    return IsUtf16(text) ? PdfUtf16Length(text) : std::strlen(text);
}

void CryptWithObjectKey(const PdfDocument* document, int32_t writtenNumber, const void* bytes,
                        size_t count, std::vector<unsigned char>& out) {
    unsigned char key[16];
    size_t keyLength = 0;
    PdfObjectKey(document, writtenNumber, 0, key, &keyLength);
    // A local key stream: a string must not disturb the RC4 state of an open stream.
    Rc4State state;
    Rc4SetKey(&state, key, keyLength);
    out.resize(count);
    Rc4Crypt(&state, static_cast<const unsigned char*>(bytes), out.data(), count);
}

}  // namespace

size_t PdfUtf16Length(const char* text) {
    // Measured in 2-byte code units from the byte-order mark on: a zero byte inside a
    // character (00 41) or spanning two characters (41 00 00 42) does not end it.
    size_t i = 0;
    while (text[i] != 0 || text[i + 1] != 0) i += 2;
    return i;
}

size_t PdfTextSize(const char* text) {
    if (IsUtf16(text)) return PdfUtf16Length(text) + 2;
    return std::strlen(text) + 1;
}

void PdfWriteLiteral(PdfDocument* document, const void* bytes, size_t count) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    std::string literal;
    literal.reserve(count + 2);
    literal += '(';
    for (size_t i = 0; i < count; ++i) {
        switch (p[i]) {
            case '\n':
                literal += "\\n";
                break;
            case '\r':
                literal += "\\r";
                break;
            case '(':
            case ')':
            case '\\':
                literal += '\\';
                literal += static_cast<char>(p[i]);
                break;
            default:
                literal += static_cast<char>(p[i]);
        }
    }
    literal += ')';
    PdfWriteString(document, literal);
}

void PdfWriteTextString(PdfDocument* document, const char* text) {
    // In an encrypted document a string outside a stream is encrypted with the key of
    // the object that holds it; readers decrypt every such string.
    PdfWriteObjectString(document, text ? text : "", TextLength(text));
}

void PdfWriteTextString(PdfDocument* document, const std::string& text) {
    PdfWriteObjectString(document, text.data(), text.size());
}

std::string PdfStrDup(const char* text) {
    return text ? std::string(text, TextLength(text)) : std::string();
}

void PdfWriteTextStringN(PdfDocument* document, const void* bytes, size_t count) {
    if (document->security.encrypt) {
        PdfWriteLiteral(document, bytes, count);
        return;
    }
    // A plain text ends at its terminator, but never beyond the bytes the caller has.
    const auto* p = static_cast<const unsigned char*>(bytes);
    size_t length = 0;
    if (count >= 2 && p[0] == 0xFE && p[1] == 0xFF) {
        length = 2;
        while (length + 1 < count && (p[length] != 0 || p[length + 1] != 0)) length += 2;
        length = std::min(length, count);
    } else {
        const void* end = std::memchr(p, 0, count);
        length = end ? static_cast<size_t>(static_cast<const unsigned char*>(end) - p) : count;
    }
    PdfWriteObjectString(document, p, length);
}

void PdfWriteNameChars(PdfDocument* document, const void* bytes, size_t count) {
    static const char kDigits[] = "0123456789ABCDEF";
    const auto* p = static_cast<const unsigned char*>(bytes);
    std::string name;
    for (size_t i = 0; i < count; ++i) {
        unsigned char c = p[i];
        if (c < 0x21 || c > 0x7E || std::strchr("()<>[]{}/%#", c) != nullptr) {
            name += '#';
            name += kDigits[c >> 4];
            name += kDigits[c & 15];
        } else {
            name += static_cast<char>(c);
        }
    }
    PdfWriteString(document, name);
}

void PdfWriteEncryptedHex(PdfDocument* document, int32_t objectNumber, const char* text) {
    PdfWriteEncryptedHexN(document, objectNumber, text ? text : "", TextLength(text));
}

// The ASCII letters folded whatever the locale (common::Lower).
int PdfCompareNoCase(const char* a, const char* b) {
    return tess::common::Lower(a).compare(tess::common::Lower(b));
}

int PdfCompareNoCaseN(const char* a, const char* b, size_t count) {
    return tess::common::Lower(std::string_view(a, strnlen(a, count)))
        .compare(tess::common::Lower(std::string_view(b, strnlen(b, count))));
}

const char* PdfGetEnv(const char* name) {
    return std::getenv(name);
}

namespace tess::engine {

void PdfWriteHex(PdfDocument* document, const void* bytes, size_t count) {
    static const char kDigits[] = "0123456789ABCDEF";
    const auto* p = static_cast<const unsigned char*>(bytes);
    std::string hex;
    hex.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        hex += kDigits[p[i] >> 4];
        hex += kDigits[p[i] & 15];
    }
    PdfWriteString(document, hex);
}

void PdfWriteObjectString(PdfDocument* document, const void* bytes, size_t count) {
    const PdfOutputStream& out = document->output;
    if (!document->security.encrypt || out.inStream || out.currentObject <= 0) {
        // Inside a stream the whole stream is encrypted, strings included.
        PdfWriteLiteral(document, bytes, count);
        return;
    }
    std::vector<unsigned char> encrypted;
    CryptWithObjectKey(document, out.currentObject, bytes, count, encrypted);
    PdfWriteChar(document, '<');
    PdfWriteHex(document, encrypted.data(), encrypted.size());
    PdfWriteChar(document, '>');
}

void PdfWriteEncryptedHexN(PdfDocument* document, int32_t objectNumber, const void* bytes,
                           size_t count) {
    std::vector<unsigned char> encrypted;
    CryptWithObjectKey(document, PdfWrittenNumber(document, objectNumber), bytes, count, encrypted);
    PdfWriteHex(document, encrypted.data(), encrypted.size());
}

}  // namespace tess::engine
