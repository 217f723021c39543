#include "engine/text_encoding.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The PDFDocEncoding codes whose characters differ from Latin-1 (0x18-0x1F and
// 0x80-0xA0); 0 marks a code with no character.
constexpr std::array<char16_t, 8> kLow = {0x02D8, 0x02C7, 0x02C6, 0x02D9,
                                          0x02DD, 0x02DB, 0x02DA, 0x02DC};
constexpr std::array<char16_t, 33> kHigh = {
    0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039, 0x203A, 0x2212,
    0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141,
    0x0152, 0x0160, 0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E, 0x0000, 0x20AC};

std::optional<unsigned char> ToDocEncoding(char32_t c) {
    if (c == 0x09 || c == 0x0A || c == 0x0D) return static_cast<unsigned char>(c);
    if (c >= 0x20 && c <= 0x7E) return static_cast<unsigned char>(c);
    if (c >= 0xA1 && c <= 0xFF && c != 0xAD) return static_cast<unsigned char>(c);
    for (size_t i = 0; i < kLow.size(); ++i)
        if (kLow[i] == c) return static_cast<unsigned char>(0x18 + i);
    for (size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] != 0 && kHigh[i] == c) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

// Decodes UTF-8, refusing overlong forms, surrogates and values above U+10FFFF.
std::vector<char32_t> DecodeUtf8(std::string_view s) {
    std::vector<char32_t> out;
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t c = 0;
        char32_t min = 0;
        if (b < 0x80) {
            // A NUL would end the text early in the engine's copy of it.
            if (b != 0) out.push_back(b);
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1, c = b & 0x1F, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, c = b & 0x0F, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, c = b & 0x07, min = 0x10000;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        size_t j = i + 1;
        for (; j < s.size() && j <= i + extra; ++j) {
            auto cb = static_cast<unsigned char>(s[j]);
            if ((cb & 0xC0) != 0x80) break;
            c = (c << 6) | (cb & 0x3F);
        }
        if (j != i + 1 + extra || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(kReplacement);
            i = (j == i + 1) ? i + 1 : j;
            continue;
        }
        out.push_back(c);
        i = j;
    }
    return out;
}

void PutUnit(std::string& out, char16_t u) {
    out.push_back(static_cast<char>(u >> 8));
    out.push_back(static_cast<char>(u & 0xFF));
}

}  // namespace

char32_t PdfDocEncodingChar(unsigned char code) {
    if (code >= 0x18 && code <= 0x1F) return kLow[code - 0x18];
    if (code >= 0x80 && code <= 0xA0) return kHigh[code - 0x80];
    return code;
}

std::string PdfEncodeTextString(std::string_view utf8) {
    std::vector<char32_t> chars = DecodeUtf8(utf8);
    std::string doc;
    doc.reserve(chars.size());
    bool fits = true;
    for (char32_t c : chars) {
        auto code = ToDocEncoding(c);
        if (!code) {
            fits = false;
            break;
        }
        doc.push_back(static_cast<char>(*code));
    }
    // PDFDocEncoding bytes that begin FE FF ("\u00FE\u00FF...") would be read as the
    // UTF-16BE mark, by viewers and by the engine itself.
    const bool readsAsUtf16 = doc.size() >= 2 && doc[0] == '\xFE' && doc[1] == '\xFF';
    if (fits && !readsAsUtf16) return doc;

    std::string wide = "\xFE\xFF";
    for (char32_t c : chars) {
        if (c >= 0x10000) {
            c -= 0x10000;
            PutUnit(wide, static_cast<char16_t>(0xD800 + (c >> 10)));
            PutUnit(wide, static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            PutUnit(wide, static_cast<char16_t>(c));
        }
    }
    wide.push_back('\0');
    return wide;
}
