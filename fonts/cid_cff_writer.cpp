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
    // Some viewers key the text of each CID through the code space of the font's
    // CMap, one byte, where a CID above 255 (any CJK glyph of a large collection)
    // finds no room: the subset's CIDs then become its glyph ids, one for .notdef
    // and one for each glyph shown, in the Identity collection.
    bool large = false;
    for (const uint16_t cid : out->info.cids) large = large || cid > 255;
    if (large) {
        if (!CffNumberCidsByGlyph(out->cff.data(), out->cff.size(), &error) ||
            !CffReadFont(out->cff.data(), out->cff.size(), &out->info, &error)) {
            PdfErrorHook(document, kPdfErrFile, "%s: %s", row.name.c_str(), error.c_str());
            return false;
        }
        out->info.registry = "Adobe";
        out->info.ordering = "Identity";
        out->info.supplement = 0;
    }
    for (size_t c = 0; c < 256; ++c) {
        const uint16_t g = c < newGlyphs.size() ? newGlyphs[c] : 0;
        out->cids[c] = g < out->info.cids.size() ? out->info.cids[g] : 0;
    }
    out->tag = TtfSubsetTag(oldGlyphs, row);
    return true;
}

}  // namespace

namespace tess::engine {

bool PdfWriteCidKeyedCffFont(PdfDocument* document, int fontIndex) {
    const PdfFontRecord* row = PdfFontRow(document, fontIndex);
    if (row == nullptr || row->cidKeyedGlyphs.size() != 256) return false;
    CidSubset subset;
    if (!BuildSubset(document, *row, &subset)) return false;
    const std::string name = subset.tag + "+" + row->name;
    const int32_t descendant = PdfAllocObjectNumber(document);
    const int32_t descriptor = PdfAllocObjectNumber(document);
    const int32_t program = PdfAllocObjectNumber(document);
    const int32_t cmap = PdfAllocObjectNumber(document);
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
    PdfWriteCodesCMap(document, cmap, subset.tag + "-Codes", subset.info.registry,
                      subset.info.ordering, subset.info.supplement, subset.cids);
    if (toUnicode != 0) PdfWriteSimpleToUnicodeCMap(document, fontIndex, toUnicode);
    PdfFlushPoint(document, 2);
    return true;
}

}  // namespace tess::engine
