// OpenType fonts with CID-keyed CFF outlines (Noto Sans CJK, Source Han) asked for
// embedded. Their glyphs are known by CIDs, not names, so they cannot be simple
// fonts: the row keeps its one-byte codes and widths, and is written as a Type0
// font whose own CMap maps each code to the CID of its glyph, over a CIDFontType0
// descendant with a HarfBuzz subset of the CFF program, the widths by CID and a
// ToUnicode map.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/document.h"
#include "fonts/cff_reader.h"
#include "fonts/font_layer.h"
#include "fonts/subset_font.h"
#include "fonts/truetype_reader.h"

using namespace tess::engine;

namespace {

struct CidSubset {
    std::vector<uint8_t> cff;        // the subset's CFF table
    std::array<uint16_t, 256> cids;  // the CID of each code's glyph; 0 for none
    CffFontInfo info;                // the subset's collection (ROS) and CIDs
    std::string tag;
};

bool BuildSubset(PdfDocument* document, const PdfFontRecord& row, CidSubset* out) {
    const std::vector<uint16_t>& oldGlyphs = row.cidKeyedGlyphs;
    std::vector<uint8_t> program;
    std::vector<uint16_t> newGlyphs;
    if (!TtfSubsetGlyphs(document, row, oldGlyphs, &program, &newGlyphs)) return false;
    TtfFontInfo font;
    font.data = program.data();
    font.size = program.size();
    const TtfTableRecord* cff =
        TtfReadTableDirectory(&font) ? TtfFindTable(&font, "CFF ") : nullptr;
    std::string error = "the subset has no CFF table";
    if (cff == nullptr || !CffReadFont(font.data + cff->offset, cff->length, &out->info, &error) ||
        !out->info.cidKeyed) {
        if (cff != nullptr && error.empty()) error = "the subset is not CID-keyed";
        PdfErrorHook(document, kPdfErrFile, "%s: %s", row.name.c_str(), error.c_str());
        return false;
    }
    out->cff.assign(font.data + cff->offset, font.data + cff->offset + cff->length);
    for (size_t c = 0; c < 256; ++c) {
        const uint16_t g = c < newGlyphs.size() ? newGlyphs[c] : 0;
        out->cids[c] = g < out->info.cids.size() ? out->info.cids[g] : 0;
    }
    out->tag = TtfSubsetTag(oldGlyphs, row.name);
    return true;
}

// A text of the font for a PostScript string in the CMap program: printable ASCII
// but for the string's delimiters and escape.
std::string PostScriptText(const std::string& text) {
    std::string out;
    for (const char c : text)
        if (c > ' ' && c < 127 && c != '(' && c != ')' && c != '\\') out.push_back(c);
    return out;
}

std::string Hex2(unsigned v) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {'<', kDigits[(v >> 4) & 0xF], kDigits[v & 0xF], '>'};
}

// The CMap program: one-byte codes, each code with a glyph to its CID.
std::string CodesCMap(const CidSubset& subset, const std::string& cmapName) {
    std::string text =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (" +
        PostScriptText(subset.info.registry) + ") /Ordering (" +
        PostScriptText(subset.info.ordering) + ") /Supplement " +
        std::to_string(subset.info.supplement) + " >> def\n/CMapName /" + cmapName +
        " def\n/CMapType 1 def\n" + "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
    std::vector<unsigned> codes;
    for (unsigned c = 0; c < 256; ++c)
        if (subset.cids[c] != 0) codes.push_back(c);
    // A CMap block holds at most 100 entries.
    for (size_t start = 0; start < codes.size(); start += 100) {
        const size_t end = std::min(codes.size(), start + 100);
        text += std::to_string(end - start) + " begincidchar\n";
        for (size_t i = start; i < end; ++i)
            text += Hex2(codes[i]) + " " + std::to_string(subset.cids[codes[i]]) + "\n";
        text += "endcidchar\n";
    }
    return text + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

}  // namespace

namespace tess::engine {

bool PdfWriteCidKeyedCffFont(PdfDocument* document, int fontIndex) {
    const PdfFontRecord* row = PdfFontRow(document, fontIndex);
    if (row == nullptr || row->cidKeyedGlyphs.size() != 256) return false;
    CidSubset subset;
    if (!BuildSubset(document, *row, &subset)) return false;
    const std::string name = subset.tag + "+" + row->name;
    const std::string cmapName = subset.tag + "-Codes";
    const int32_t descendant = PdfAllocObjectNumber(document);
    const int32_t descriptor = PdfAllocObjectNumber(document);
    const int32_t program = PdfAllocObjectNumber(document);
    const int32_t cmap = PdfAllocObjectNumber(document);
    const int32_t cmapInfo = PdfAllocObjectNumber(document);
    const int32_t toUnicode = row->encodingIndex >= 0 ? PdfAllocObjectNumber(document) : 0;

    PdfBeginObject(document, row->objectNumber);
    PdfWriteString(document, " <</Type /Font /Subtype /Type0 ");
    PdfWriteFontNameEntry(document, fontIndex);
    PdfWriteString(document, "/BaseFont /");
    PdfWriteFontName(document, name);
    PdfPrintf(document, " /Encoding %ld 0 R /DescendantFonts [%ld 0 R] ",
              PdfWrittenNumber(document, cmap), PdfWrittenNumber(document, descendant));
    if (toUnicode != 0)
        PdfPrintf(document, "/ToUnicode %ld 0 R ", PdfWrittenNumber(document, toUnicode));
    PdfWriteString(document, ">> endobj ");

    PdfBeginObject(document, descendant);
    PdfWriteString(document, " <</Type /Font /Subtype /CIDFontType0 /BaseFont /");
    PdfWriteFontName(document, name);
    PdfPrintf(document, " /FontDescriptor %ld 0 R ", PdfWrittenNumber(document, descriptor));
    PdfWriteCidSystemInfo(document, subset.info.registry.c_str(), subset.info.ordering.c_str(),
                          subset.info.supplement);
    // The width of each CID is that of the codes that show it.
    std::map<uint16_t, int32_t> widths;
    for (size_t c = 0; c < 256; ++c)
        if (subset.cids[c] != 0) widths.emplace(subset.cids[c], row->widths[c]);
    PdfWriteString(document, "/DW 1000 /W [");
    for (const auto& [cid, width] : widths) PdfPrintf(document, "%d [%d] ", cid, width);
    PdfWriteString(document, "] >> endobj ");

    PdfWriteCidFontDescriptor(document, *row, descriptor, name, program, "/FontFile3");
    PdfWriteFontStream(document, program, "/Subtype /CIDFontType0C ", subset.cff.data(),
                       subset.cff.size());
    // The CMap's collection is the font's, as an object of its own so that its
    // strings are encrypted with the rest in an encrypted document.
    PdfBeginObject(document, cmapInfo);
    PdfWriteString(document, " <</Registry ");
    PdfWriteObjectString(document, subset.info.registry.data(), subset.info.registry.size());
    PdfWriteString(document, " /Ordering ");
    PdfWriteObjectString(document, subset.info.ordering.data(), subset.info.ordering.size());
    PdfPrintf(document, " /Supplement %d >> endobj ", subset.info.supplement);
    const std::string program_text = CodesCMap(subset, cmapName);
    PdfWriteFontStream(document, cmap,
                       "/Type /CMap /CMapName /" + cmapName + " /CIDSystemInfo " +
                           std::to_string(PdfWrittenNumber(document, cmapInfo)) + " 0 R ",
                       program_text.data(), program_text.size());
    if (toUnicode != 0) PdfWriteSimpleToUnicodeCMap(document, fontIndex, toUnicode);
    PdfFlushPoint(document, 2);
    return true;
}

}  // namespace tess::engine
