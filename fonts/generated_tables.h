#pragma once
// Constant tables generated at build time from fonts/data (the glyph list and the
// standard fonts' AFM files); see generate_tables.cpp.
#include <cstdint>

struct PdfGlyphPair {
    uint32_t unicode;
    const char* name;
};

// Sorted by glyph name in byte order, one row per name.
extern const PdfGlyphPair kPdfGlyphsByName[];
extern const int kPdfGlyphsByNameCount;
// Sorted by Unicode value, one row per value.
extern const PdfGlyphPair kPdfGlyphsByUnicode[];
extern const int kPdfGlyphsByUnicodeCount;

// Glyph names of winansi, macroman and ebcdic by code; null where a code has none.
extern const char* const kPdfBuiltinGlyphNames[3][256];
// The Unicode values the glyph list gives those names (for "mu" the micro sign,
// U+00B5, the character of the code pages); 0 where a code has none.
extern const uint32_t kPdfBuiltinUnicode[3][256];

// One standard font: its header metrics and its 256 widths in its encoding.
struct PdfCoreFontRow {
    const char* name;
    int32_t encodingIndex;
    int32_t flags;
    const char* encodingScheme;
    float italicAngle;
    int32_t fixedPitch;
    float fontBBox[4];
    int32_t underlinePosition, underlineThickness;
    int32_t capHeight, xHeight, ascent, descent, stemV, stemH;
    int32_t widths[256];
};

extern const PdfCoreFontRow kPdfCoreFontRows[14];
