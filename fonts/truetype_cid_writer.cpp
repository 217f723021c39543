// TrueType programs under Type0 fonts: the parts a CIDFontType2 font shares,
// whether its CIDs are a subset's used characters on Identity-H or the one-byte
// codes of an embedded TrueType font whose encoding shows characters beyond
// U+FFFF. Viewers find the glyphs of a simple TrueType font by name through its
// first-plane character map, which holds none of those characters; so such a row
// keeps the glyph of each code and is written as a Type0 font whose own CMap makes
// each code its CID, over a descendant whose CIDToGIDMap names the glyph of each
// code, with the widths by code, the whole font program and a ToUnicode map.
#include <array>
#include <string>
#include <vector>

#include "engine/document.h"
#include "fonts/font_layer.h"

using namespace tess::engine;

namespace tess::engine {

void PdfWriteCidType2Font(PdfDocument* document, int fontIndex, const PdfCidType2Font& font) {
    const PdfFontRecord* row = PdfFontRow(document, fontIndex);
    if (row == nullptr) return;
    const int32_t descriptor = PdfAllocObjectNumber(document);
    const int32_t descendant = PdfAllocObjectNumber(document);
    const int32_t program = PdfAllocObjectNumber(document);
    const int32_t cidToGid = PdfAllocObjectNumber(document);
    PdfBeginObject(document, row->objectNumber);
    PdfWriteString(document, " <</Type /Font /Subtype /Type0 ");
    PdfWriteFontNameEntry(document, fontIndex);
    PdfWriteString(document, "/BaseFont /");
    PdfWriteFontName(document, font.name);
    PdfPrintf(document, " /DescendantFonts [%ld 0 R] ", PdfWrittenNumber(document, descendant));
    if (font.cmap != 0)
        PdfPrintf(document, "/Encoding %ld 0 R ", PdfWrittenNumber(document, font.cmap));
    else
        PdfWriteString(document, "/Encoding /Identity-H ");
    PdfPrintf(document, "/ToUnicode %ld 0 R >> endobj ",
              PdfWrittenNumber(document, font.toUnicode));

    PdfBeginObject(document, descendant);
    PdfWriteString(document, " <</Type /Font /Subtype /CIDFontType2 /BaseFont /");
    PdfWriteFontName(document, font.name);
    PdfPrintf(document, " /FontDescriptor %ld 0 R ", PdfWrittenNumber(document, descriptor));
    PdfWriteCidSystemInfo(document, "Adobe", "Identity", 0);
    PdfWriteString(document, "/DW 1000 /W [0 [");
    for (size_t i = 0; i < font.widths.size(); ++i)
        PdfPrintf(document, i % 16 == 15 ? "%d\r" : "%d ", font.widths[i]);
    PdfPrintf(document, "]] /CIDToGIDMap %ld 0 R >> endobj ", PdfWrittenNumber(document, cidToGid));

    PdfWriteCidFontDescriptor(document, *row, descriptor, font.name, program, "/FontFile2");
    const std::string length1 = "/Length1 " + std::to_string(font.program.size()) + " ";
    PdfWriteFontStream(document, program, length1, font.program.data(), font.program.size());
    // The map names the glyph of each CID in the program.
    std::vector<uint8_t> map;
    map.reserve(font.glyphs.size() * 2);
    for (const uint16_t g : font.glyphs) {
        map.push_back(static_cast<uint8_t>(g >> 8));
        map.push_back(static_cast<uint8_t>(g));
    }
    PdfWriteFontStream(document, cidToGid, "", map.data(), map.size());
}

void PdfWriteTrueTypeCodeFont(PdfDocument* document, int fontIndex) {
    const PdfFontRecord* row = PdfFontRow(document, fontIndex);
    if (row == nullptr || row->codeGlyphs.size() != 256) return;
    const int32_t cmap = PdfAllocObjectNumber(document);
    const int32_t toUnicode = PdfAllocObjectNumber(document);
    PdfWriteCidType2Font(
        document, fontIndex,
        {row->name, cmap, toUnicode, std::vector<int32_t>(row->widths.begin(), row->widths.end()),
         row->programBytes, row->codeGlyphs});
    // CID c is code c.
    std::array<uint16_t, 256> cids{};
    for (size_t c = 0; c < 256; ++c) cids[c] = static_cast<uint16_t>(c);
    PdfWriteCodesCMap(document, cmap, "Tessaline-Codes", "Adobe", "Identity", 0, cids);
    PdfWriteSimpleToUnicodeCMap(document, fontIndex, toUnicode);
    PdfFlushPoint(document, 2);
}

}  // namespace tess::engine
