#pragma once
// Texts cross the API as UTF-8. The engine takes PDF text strings: PDFDocEncoding
// when every character fits, else FE FF and UTF-16BE (whose c_str() carries the
// two-byte terminator the engine looks for).
#include <string>

#include "engine/text_encoding.h"

namespace tess::api {

// The engine's argument for a UTF-8 text; pass its c_str().
inline std::string PdfTextArgument(const std::string& utf8) {
    return PdfEncodeTextString(utf8);
}

}  // namespace tess::api
