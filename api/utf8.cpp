#include "api/utf8.h"

namespace tess::api {

size_t Utf8SequenceAt(std::string_view s, char32_t& c) {
    if (s.empty()) return 0;
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b = byte(0);
    size_t n = 0;
    if (b < 0x80) {
        c = b;
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        n = 2, c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3, c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4, c = b & 0x07;
    } else {
        return 0;
    }
    if (s.size() < n) return 0;
    for (size_t i = 1; i < n; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (byte(i) & 0x3F);
    }
    if ((n == 3 && c < 0x800) || (n == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
        (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return n;
}

std::vector<char32_t> DecodeUtf8(std::string_view utf8) {
    std::vector<char32_t> out;
    while (!utf8.empty()) {
        char32_t c = 0;
        const size_t n = Utf8SequenceAt(utf8, c);
        out.push_back(n == 0 ? U'\uFFFD' : c);
        utf8.remove_prefix(n == 0 ? 1 : n);
    }
    return out;
}

std::vector<std::string> SplitUtf8(std::string_view utf8) {
    std::vector<std::string> out;
    while (!utf8.empty()) {
        char32_t c = 0;
        const size_t n = Utf8SequenceAt(utf8, c);
        out.emplace_back(utf8.substr(0, n == 0 ? 1 : n));
        utf8.remove_prefix(n == 0 ? 1 : n);
    }
    return out;
}

}  // namespace tess::api
