#pragma once
// Texts cross the API as UTF-8. The engine takes PDF text strings: PDFDocEncoding
// when every character fits, else FE FF and UTF-16BE ended by two zero bytes.
#include <string>

#include "engine/text_encoding.h"

namespace tess::api {

// The engine's argument for a UTF-8 text; pass its c_str().
inline std::string PdfTextArgument(const std::string& utf8) {
    std::string text = PdfEncodeTextString(utf8);
    const bool wide = text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0xFE &&
                      static_cast<unsigned char>(text[1]) == 0xFF;
    if (wide) text.push_back('\0');  // with c_str()'s own NUL: a two-byte terminator
    return text;
}

}  // namespace tess::api
