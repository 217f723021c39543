// The glyph list: glyph names to Unicode values and back, by binary search over
// the two generated tables.
#include <cstring>

#include "fonts/fonts.h"
#include "fonts/generated_tables.h"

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
    return 0;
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
