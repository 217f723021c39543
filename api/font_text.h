#pragma once
// Texts cross the API as UTF-8; a font shows bytes in its own encoding. These turn
// one into the other for a font of the document's table.
#include <string>

struct PdfDocument;

namespace tess::api {

// The bytes that show `utf8` in font `font`: a single-byte font takes the code of
// each character in its encoding ('?' where it has none), a font in its own
// encoding the code points up to 0xFF as bytes, a CJK font the character set of its
// CMap, and on an Identity CMap the CIDs of its character collection. Empty for a
// font that is not in the table.
std::string ConvTextForFont(PdfDocument* pdf, int font, const std::string& utf8);

// The character set of a predefined CMap as iconv names it, or null.
const char* ConvCMapCharset(const std::string& cmap);

}  // namespace tess::api
