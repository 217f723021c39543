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

// The subset of the row's font program for its used characters: 1, or 0
// (reported) when the program cannot be read or subset.
int TtfBuildSubset(PdfDocument* document, const PdfFontRecord& row, TtfSubset* subset);
