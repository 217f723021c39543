#pragma once
// Printer Font Metrics: the binary metrics file of a Type1 font, as a font row.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/font_table.h"

struct PdfDocument;

// The same for an open file, read whole.
int PfmParseFile(PdfDocument* document, std::FILE* file, PdfFontRecord* row,
                 std::string* error = nullptr);

// A PFM metrics file as a Type1 font row. The row keeps the encoding the file's
// character set gives (winansi or the font's own), whatever was asked for.
int PdfLoadPfmFont(PdfDocument* document, PdfFontRecord* row, const char* fontName,
                   int encodingIndex, const char* path);

namespace tess::engine {

// Fills `row` from the bytes of a PFM file: 1, or 0 (why in `error`) for a file
// that is not a PostScript PFM or whose tables lie outside it.
int PfmParseBytes(PdfDocument* document, const std::vector<uint8_t>& bytes, PdfFontRecord* row,
                  std::string* error = nullptr);

}  // namespace tess::engine
