#pragma once
#include <string>

namespace tess::api {

// Cuts a UTF-8 text to at most `max_bytes` bytes without splitting a character.
inline std::string CutUtf8(const std::string& text, size_t max_bytes) {
    if (text.size() <= max_bytes) return text;
    size_t end = max_bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace tess::api
