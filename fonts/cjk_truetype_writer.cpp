// TrueType fonts of the CJK character sets as Type0 fonts: on the predefined CMap
// of the character set without a program, or embedded as a subset on Identity-H
// whose CID i shows the row's used character i, with its widths and a ToUnicode
// CMap so that the text can be read back.
#include <cmath>
#include <string>

#include "engine/document.h"
#include "fonts/font_layer.h"
#include "fonts/subset_font.h"

using namespace tess::engine;

namespace {

struct CjkCharset {
    int winCharset;
    const char* cmap;
    int ordering;  // the CMap's own CID ordering
};

constexpr CjkCharset kCharsets[] = {
    {128, "90ms-RKSJ-H", 2},
    {129, "KSCms-UHC-H", 3},
    {134, "GBK-EUC-H", 0},
    {136, "ETen-B5-H", 1},
};

const CjkCharset* CharsetOf(int winCharset) {
    for (const CjkCharset& c : kCharsets)
        if (c.winCharset == winCharset) return &c;
    return nullptr;
}

int Truncated(float v) {
    return static_cast<int>(std::trunc(v));
}

}  // namespace

namespace {

std::string Hex4(uint32_t v) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string s = "<0000>";
    for (int i = 4; i >= 1; --i, v >>= 4) s[static_cast<size_t>(i)] = kDigits[v & 0xF];
    return s;
}

// A character as the UTF-16BE hexadecimal string of a ToUnicode CMap: one unit,
// or the surrogate pair of a character beyond U+FFFF.
std::string Utf16Hex(uint32_t c) {
    if (c <= 0xFFFF) return Hex4(c);
    c -= 0x10000;
    const std::string high = Hex4(0xD800 + (c >> 10));
    return high.substr(0, 5) + Hex4(0xDC00 + (c & 0x3FF)).substr(1);
}

// A ToUnicode CMap whose codes are `codeDigits` hexadecimal digits long, mapping
// each (code, character) pair.
void WriteToUnicode(PdfDocument* document, int32_t objectNumber, size_t codeDigits,
                    const std::vector<std::pair<uint32_t, uint32_t>>& pairs) {
    const std::string codeSpace =
        "<" + std::string(codeDigits, '0') + "> <" + std::string(codeDigits, 'F') + ">";
    std::vector<std::string> entries;
    entries.reserve(pairs.size());
    for (const auto& [from, to] : pairs) {
        const std::string code = "<" + Hex4(from).substr(5 - codeDigits, codeDigits) + ">";
        entries.push_back(code + " " + code + " " + Utf16Hex(to));
    }
    const std::string cmap =
        PdfCMapProgram("Adobe", "UCS", 0, "Adobe-Identity-UCS", 2, codeSpace, "bfrange", entries);
    PdfWriteFontStream(document, objectNumber, "", cmap.data(), cmap.size());
}

}  // namespace

void PdfWriteToUnicodeCMap(PdfDocument* document, int fontIndex, int32_t objectNumber) {
    const PdfFontRecord* row = PdfFontRow(document, fontIndex);
    if (row == nullptr) return;
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    for (size_t i = 0; i < row->usedChars.size(); ++i)
        pairs.emplace_back(static_cast<uint32_t>(i), row->usedChars[i]);
    WriteToUnicode(document, objectNumber, 4, pairs);
}

void PdfWriteCjkType0Font(PdfDocument* document, int fontIndex) {
    const PdfFontRecord* row = PdfFontRow(document, fontIndex);
    if (row == nullptr) return;
    const CjkCharset* charset = CharsetOf(row->winCharset);
    if (charset == nullptr) return;
    const int32_t descendant = PdfAllocObjectNumber(document);
    const int32_t descriptor = PdfAllocObjectNumber(document);
    PdfBeginObject(document, row->objectNumber);
    PdfWriteString(document, " <</Type /Font /Subtype /Type0 /BaseFont /");
    PdfWriteFontName(document, row->name);
    PdfPrintf(document, " /DescendantFonts [%ld 0 R] /Encoding /%s >> endobj ",
              PdfWrittenNumber(document, descendant), charset->cmap);
    PdfBeginObject(document, descendant);
    PdfWriteString(document, " <</Type /Font /Subtype /CIDFontType2 /BaseFont /");
    PdfWriteFontName(document, row->name);
    PdfPrintf(document, " /WinCharSet %d /FontDescriptor %ld 0 R ", charset->winCharset,
              PdfWrittenNumber(document, descriptor));
    // The character collection of the CMap, which is what its CIDs mean.
    PdfWriteCidSystemInfo(document, "Adobe", PdfCidOrderingName(charset->ordering),
                          PdfCidOrderingSupplement(charset->ordering));
    PdfWriteString(document, ">> endobj ");
    PdfWriteCidFontDescriptor(document, *row, descriptor, row->name, -1, "/FontFile2");
    PdfFlushPoint(document, 2);
}

void PdfWriteIdentityType0Font(PdfDocument* document, int fontIndex) {
    const PdfFontRecord* row = PdfFontRow(document, fontIndex);
    if (row == nullptr) return;
    TtfSubset subset;
    if (!TtfBuildSubset(document, *row, &subset)) {
        // Without a program the font can still name its characters' collection.
        PdfWriteCjkType0Font(document, fontIndex);
        return;
    }
    const int32_t toUnicode = PdfAllocObjectNumber(document);
    // CID i is the used character i; the map names its glyph in the subset.
    PdfWriteCidType2Font(
        document, fontIndex,
        {subset.tag + "+" + row->name, 0, toUnicode, subset.widths, subset.program, subset.glyphs});
    PdfWriteToUnicodeCMap(document, fontIndex, toUnicode);
    PdfFlushPoint(document, 2);
}

namespace tess::engine {

void PdfWriteCidSystemInfo(PdfDocument* document, const char* registry, const char* ordering,
                           int supplement) {
    PdfWriteString(document, "/CIDSystemInfo << /Registry ");
    PdfWriteObjectString(document, registry, std::string(registry).size());
    PdfWriteString(document, " /Ordering ");
    PdfWriteObjectString(document, ordering, std::string(ordering).size());
    PdfPrintf(document, " /Supplement %d >> ", supplement);
}

void PdfWriteCidFontDescriptor(PdfDocument* document, const PdfFontRecord& row, int32_t number,
                               const std::string& fontName, int32_t fontFile,
                               const char* fontFileKey) {
    PdfBeginObject(document, number);
    PdfWriteString(document, " <</Type /FontDescriptor /FontName /");
    PdfWriteFontName(document, fontName);
    // A CID font is symbolic; its other flags (italic, fixed pitch...) stay.
    PdfPrintf(document, " /Flags %ld ", (row.flags & ~0x20) | 4);
    PdfPrintf(document, "/FontBBox [%d %d %d %d] /MissingWidth 500 ", Truncated(row.fontBBox[0]),
              Truncated(row.fontBBox[1]), Truncated(row.fontBBox[2]), Truncated(row.fontBBox[3]));
    PdfPrintf(document, "/ItalicAngle %d ", Truncated(row.italicAngle));
    if (row.stemV > 0) PdfPrintf(document, "/StemV %d ", row.stemV);
    if (row.stemH > 0) PdfPrintf(document, "/StemH %d ", row.stemH);
    if (row.xHeight > 0) PdfPrintf(document, "/XHeight %d ", row.xHeight);
    PdfPrintf(document, "/CapHeight %d /Ascent %d /Descent %d ", row.capHeight, row.ascent,
              row.descent);
    if (fontFile > 0)
        PdfPrintf(document, "%s %ld 0 R ", fontFileKey, PdfWrittenNumber(document, fontFile));
    PdfWriteString(document, ">> endobj ");
}

bool PdfIsCjkCharset(int winCharset) {
    return CharsetOf(winCharset) != nullptr;
}

void PdfWriteSimpleToUnicodeCMap(PdfDocument* document, int fontIndex, int32_t objectNumber) {
    const PdfFontRecord* row = PdfFontRow(document, fontIndex);
    if (row == nullptr) return;
    const PdfEncoding* encoding = PdfEncodingSlot(document, row->encodingIndex);
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    for (uint32_t code = 0; encoding != nullptr && code < 256; ++code)
        if (encoding->unicode.size() == 256 && encoding->unicode[code] != 0)
            pairs.emplace_back(code, encoding->unicode[code]);
    WriteToUnicode(document, objectNumber, 2, pairs);
}

}  // namespace tess::engine
