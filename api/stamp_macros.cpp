// Expanding the macros of stamp texts. Every expansion goes into a string that
// grows, so neither a long title nor a wide Bates number can overflow anything.
#include "api/stamp_macros.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/text_encoding.h"

namespace tess::api {

namespace {

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The number with zeros in front up to `width` characters, the sign included.
std::string Padded(int64_t value, size_t width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    const size_t used = digits.size() + (value < 0 ? 1 : 0);
    if (used < width) digits.insert(0, width - used, '0');
    return value < 0 ? "-" + digits : digits;
}

std::string Date(int a, int b, int year) {
    char text[64];
    std::snprintf(text, sizeof text, "%02d-%02d-%4d", a, b, year);
    return text;
}

// Digits at `at` as a number; `at` moves past them. Leading zeros are only width
// (a Bates start is often written "0000000005"); past 18 significant digits the
// rest are skipped, so the value and what is added to it stay inside 64 bits.
int64_t Number(const std::string& text, size_t* at) {
    int64_t value = 0;
    int digits = 0;
    while (*at < text.size() && IsDigit(text[*at])) {
        if (value != 0 || text[*at] != '0')
            if (digits++ < 18) value = value * 10 + (text[*at] - '0');
        ++*at;
    }
    return value;
}

// "\P" forms after the "P": "5" page + 5, "+5" / "-5" page +/- 5, "3+5" page + 5 in
// three digits; nothing more: the page number.
std::string PageMacro(const std::string& text, size_t* at, int page) {
    size_t i = *at;
    size_t width = 0;
    if (i + 1 < text.size() && text[i] >= '1' && text[i] <= '9' &&
        (text[i + 1] == '+' || text[i + 1] == '-')) {
        width = static_cast<size_t>(text[i] - '0');
        ++i;
    }
    int sign = 1;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        sign = text[i] == '-' ? -1 : 1;
        ++i;
    }
    const int64_t n = Number(text, &i);
    *at = i;
    return Padded(page + sign * n, width);
}

// "\b[start]" and "\B[start]" after the letter: `count` counted from the start (a
// start of 0 or less counts from 1), as wide as the bracketed text. False when no
// bracketed text follows.
bool BatesMacro(const std::string& text, size_t* at, int64_t count, std::string* out) {
    if (*at >= text.size() || text[*at] != '[') return false;
    const size_t close = text.find(']', *at);
    if (close == std::string::npos) return false;
    const std::string inside = text.substr(*at + 1, close - *at - 1);
    size_t i = 0;
    while (i < inside.size() && !IsDigit(inside[i])) ++i;
    int64_t start = Number(inside, &i);
    if (start <= 0) start = 1;
    *out += Padded(start + count - 1, inside.size());
    *at = close + 1;
    return true;
}

std::string Folder(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string FileName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string ConvTextStringToUtf8(const std::string& bytes) {
    std::string out;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
        static_cast<unsigned char>(bytes[1]) == 0xFF) {
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            uint32_t c = (static_cast<unsigned char>(bytes[i]) << 8) |
                         static_cast<unsigned char>(bytes[i + 1]);
            if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
                const uint32_t low = (static_cast<unsigned char>(bytes[i + 2]) << 8) |
                                     static_cast<unsigned char>(bytes[i + 3]);
                if (low >= 0xDC00 && low < 0xE000) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                    i += 2;
                }
            }
            if (c != 0) AppendUtf8(out, c);
        }
        return out;
    }
    // PDFDocEncoding, which is Latin-1 but for its dashes, quotes, accents and the
    // like at 0x18-0x1F and 0x80-0xA0.
    for (char c : bytes) {
        const char32_t u = PdfDocEncodingChar(static_cast<unsigned char>(c));
        if (u != 0) AppendUtf8(out, u);
    }
    return out;
}

std::string ConvExpandStampMacros(const std::string& text, const ConvStampContext& context) {
    std::string out;
    const std::tm& t = context.now;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        const char macro = text[i + 1];
        size_t next = i + 2;
        switch (macro) {
            case 'D':
                out += Date(t.tm_mday, t.tm_mon + 1, t.tm_year + 1900);
                break;
            case 'd':
                out += Date(t.tm_mon + 1, t.tm_mday, t.tm_year + 1900);
                break;
            case 't': {
                char time[32];
                std::snprintf(time, sizeof time, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
                out += time;
                break;
            }
            case 'p':
                out += std::to_string(context.page);
                break;
            case 'P':
                out += PageMacro(text, &next, context.page);
                break;
            case 'c':
                out += std::to_string(context.pageCount);
                break;
            case 'T':
                out += context.title;
                break;
            case 'A':
                out += context.author;
                break;
            case 'S':
                out += context.subject;
                break;
            case 'b':
            case 'B':
                if (!BatesMacro(text, &next, macro == 'b' ? context.page : context.pageCount,
                                &out)) {
                    out += text.substr(i, 2);
                }
                break;
            case 'F':
                out += Folder(context.path);
                break;
            case 'f':
                out += FileName(context.path);
                break;
            case 'H':
                out += "XXX";
                break;
            case 'h':
                out += "1";
                break;
            case 'n':
                out += '\n';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                out += text.substr(i, 2);
                break;
        }
        i = next - 1;
    }
    return out;
}

}  // namespace tess::api
