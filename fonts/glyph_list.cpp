// The glyph list: glyph names to Unicode values and back, by binary search over
// the two generated tables.
#include <cstring>

#include "fonts/font_layer.h"
#include "fonts/generated_tables.h"

namespace {

// "uniXXXX" (four digits) and "uXXXX" to "uXXXXXX" (four to six): upper-case
// hexadecimal digits naming one character outside the surrogates; 0 for any other
// name.
uint32_t UnicodeOfCodeName(const char* name) {
    size_t digits = 0;
    const char* p = nullptr;
    if (std::strncmp(name, "uni", 3) == 0 && std::strlen(name) == 7) {
        p = name + 3;
        digits = 4;
    } else if (name[0] == 'u' && std::strlen(name) >= 5 && std::strlen(name) <= 7) {
        p = name + 1;
        digits = std::strlen(p);
    } else {
        return 0;
    }
    uint32_t value = 0;
    for (size_t i = 0; i < digits; ++i) {
        const char c = p[i];
        if (c >= '0' && c <= '9')
            value = value * 16 + static_cast<uint32_t>(c - '0');
        else if (c >= 'A' && c <= 'F')
            value = value * 16 + static_cast<uint32_t>(c - 'A' + 10);
        else
            return 0;
    }
    if ((value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return 0;
    return value;
}

}  // namespace

uint32_t PdfUnicodeForGlyphName(PdfDocument*, const char* glyphName) {
    if (glyphName == nullptr) return 0;
    int low = 0, high = kPdfGlyphsByNameCount;
    while (low < high) {
        const int middle = (low + high) / 2;
        const int c = std::strcmp(glyphName, kPdfGlyphsByName[middle].name);
        if (c == 0) return kPdfGlyphsByName[middle].unicode;
        if (c < 0)
            high = middle;
        else
            low = middle + 1;
    }
    // Names the list does not hold may still name their character by its code.
    return UnicodeOfCodeName(glyphName);
}

const char* PdfGlyphNameForUnicode(PdfDocument*, uint32_t unicode) {
    int low = 0, high = kPdfGlyphsByUnicodeCount;
    while (low < high) {
        const int middle = (low + high) / 2;
        const uint32_t v = kPdfGlyphsByUnicode[middle].unicode;
        if (v == unicode) return kPdfGlyphsByUnicode[middle].name;
        if (unicode < v)
            high = middle;
        else
            low = middle + 1;
    }
    return nullptr;
}

namespace tess::engine {

bool PdfNamesOtherCharacter(PdfDocument* document, const std::string& glyphName, char32_t letter) {
    return !glyphName.empty() && PdfUnicodeForGlyphName(document, glyphName.c_str()) != letter;
}

}  // namespace tess::engine
