#pragma once
// The tables of a TrueType or OpenType font that the font layer needs, read from
// the whole font file held in memory. Every read is checked against the end of the
// bytes and of its table: a malformed font is refused, never read past.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PdfDocument;

// Font files larger than this are refused before they are read.
inline constexpr int64_t kTtfMaxFileSize = int64_t{256} << 20;

struct TtfTableRecord {
    std::string tag;  // four characters
    uint32_t checksum = 0;
    uint32_t offset = 0;
    uint32_t length = 0;
};

struct TtfHead {
    uint16_t unitsPerEm = 0;
    int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    uint16_t macStyle = 0;
    int16_t indexToLocFormat = 0;
};

struct TtfHhea {
    int16_t ascender = 0, descender = 0, lineGap = 0;
    uint16_t advanceWidthMax = 0;
    uint16_t numberOfHMetrics = 0;
};

struct TtfPost {
    float italicAngle = 0;  // degrees, from 16.16 fixed
    int16_t underlinePosition = 0;
    int16_t underlineThickness = 0;
    uint32_t isFixedPitch = 0;
};

struct TtfOs2 {
    uint16_t version = 0;
    int16_t xAvgCharWidth = 0;
    uint16_t usWeightClass = 0;
    uint16_t fsType = 0;
    uint16_t usFirstCharIndex = 0;
    int16_t sTypoAscender = 0, sTypoDescender = 0;
    int16_t sxHeight = 0, sCapHeight = 0;  // version 2 and later, else 0
};

// The Windows subtable: format 4 of platform 3, encoding 0 (symbol) or 1 (Unicode).
struct TtfWinCmap {
    bool present = false;
    uint16_t encodingId = 0;
    std::vector<uint16_t> endCode, startCode, idRangeOffset;
    std::vector<int16_t> idDelta;
    std::vector<uint16_t> glyphIdArray;
};

// The characters beyond U+FFFF, which a format 4 subtable cannot hold: the
// groups of a format 12 subtable of the full Unicode range (platform 3 encoding
// 10, or platform 0 encoding 4 or 6).
struct TtfCmapGroup {
    uint32_t first = 0, last = 0;  // characters
    uint32_t glyph = 0;            // the glyph of `first`
};

// The Macintosh subtable (platform 1, encoding 0, format 0 or 6) as 256 glyph ids:
// format 6 holds 16-bit ids, which must not be cut to their low byte.
struct TtfMacCmap {
    bool present = false;
    std::array<uint16_t, 256> glyphs{};
};

// The parse state of one font.
struct TtfFontInfo {
    const uint8_t* data = nullptr;
    size_t size = 0;
    std::vector<TtfTableRecord> tables;
    TtfHead head;
    TtfHhea hhea;
    uint16_t numGlyphs = 0;
    std::vector<uint16_t> advanceWidths;  // numberOfHMetrics entries
    TtfPost post;
    TtfOs2 os2;
    std::array<std::string, 7> names;  // name IDs 0..6, one byte a character
    TtfWinCmap win;
    std::vector<TtfCmapGroup> fullUnicode;  // empty: none
    TtfMacCmap mac;
    const TtfTableRecord* cff = nullptr;  // the "CFF " table, or null
    std::string error;                    // why the parse failed
};

// Reads the table directory and the tables above from info->data/size: 1, or 0
// with info->error set.
int TtfParseFont(PdfDocument* document, TtfFontInfo* info);

// Glyph of a character code through the Windows subtable (characters beyond
// U+FFFF through the full Unicode one): 0 when the code is not covered, -1 when
// the subtable points outside its glyph array (a malformed font).
int TtfWinGlyphIndex(PdfDocument* document, const TtfFontInfo* info, uint32_t code);
int TtfMacGlyphIndex(PdfDocument* document, const TtfFontInfo* info, int code);
// Advance width of a glyph in 1/1000 em, truncated toward zero; a glyph beyond the
// metrics takes the last advance.
int TtfAdvanceWidth1000(PdfDocument* document, const TtfFontInfo* info, int glyph);

namespace tess::engine {

// The table of that tag, or null.
const TtfTableRecord* TtfFindTable(const TtfFontInfo* info, const char* tag);

// Reads the table directory alone (for TtfFindTable): 1, or 0 with info->error set.
int TtfReadTableDirectory(TtfFontInfo* info);

// A font value in 1/1000 em, rounded half away from zero.
int TtfScale1000(const TtfFontInfo* info, int value);

}  // namespace tess::engine
