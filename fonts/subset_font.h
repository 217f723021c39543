#pragma once
// A subset of a TrueType font holding the glyphs of the characters a document
// used, built by HarfBuzz's subsetter, with what the CID font around it needs.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/font_table.h"

struct PdfDocument;

struct TtfSubset {
    std::vector<uint8_t> program;  // the subset font file
    // By used character i (the CID that shows it): its glyph in the subset and its
    // advance width in 1/1000 em.
    std::vector<uint16_t> glyphs;
    std::vector<int32_t> widths;
    std::string tag;  // six capitals from the glyph set: one tag per distinct subset
};

namespace tess::engine {

// The subset of the row's font program for its used characters: 1, or 0
// (reported) when the program cannot be read or subset.
int TtfBuildSubset(PdfDocument* document, const PdfFontRecord& row, TtfSubset* subset);

// The subset of the row's font program (TrueType or OpenType-CFF) that keeps
// `oldGlyphs`, with .notdef as glyph 0: the new font file and where each of
// `oldGlyphs` went in it. 1, or 0 (reported) when HarfBuzz cannot subset it.
int TtfSubsetGlyphs(PdfDocument* document, const PdfFontRecord& row,
                    const std::vector<uint16_t>& oldGlyphs, std::vector<uint8_t>* program,
                    std::vector<uint16_t>* newGlyphs);
// Six capitals from the glyph set and the font (its name and its PostScript name),
// so that two subsets of one font, or of two faces asked for by one name (its
// regular and its bold style), in one document (or in two merged ones) never share
// a name.
std::string TtfSubsetTag(std::vector<uint16_t> oldGlyphs, const PdfFontRecord& row);

}  // namespace tess::engine
