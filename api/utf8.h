#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tess::api {

// Cuts a UTF-8 text to at most `max_bytes` bytes without splitting a character.
inline std::string CutUtf8(const std::string& text, size_t max_bytes) {
    if (text.size() <= max_bytes) return text;
    size_t end = max_bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// The length of the valid UTF-8 sequence at the start of `s` and its value; 0 for
// an invalid one (stray or missing continuation bytes, overlong forms, surrogates,
// values above U+10FFFF).
size_t Utf8SequenceAt(std::string_view s, char32_t& c);

// The characters of a UTF-8 text; each byte of an invalid sequence is U+FFFD.
std::vector<char32_t> DecodeUtf8(std::string_view utf8);
// The same characters as their bytes; an invalid byte stands alone.
std::vector<std::string> SplitUtf8(std::string_view utf8);

}  // namespace tess::api
