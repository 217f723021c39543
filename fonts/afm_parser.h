#pragma once
// Adobe Font Metrics: the reader that fills a font row from an AFM file, and the
// rule that turns its character metrics into 256 widths. Nothing here writes PDF,
// so the build's table generator uses the same code as the font layer.
#include <cstdio>
#include <string>

#include "engine/font_table.h"

struct PdfDocument;

// The record defaults every loader starts from.
void PdfInitFontRecord(PdfDocument* document, PdfFontRecord* row);
// The font descriptor's /Flags bits, added to those the loader set (kinds 0 to 3).
void PdfSetFontFlags(PdfDocument* document, PdfFontRecord* row);

// Reads an AFM file into `row`: 1 when it was read up to "EndFontMetrics", else 0
// with the first fault in `error` ("line 12: number out of range: 1e300").
int AfmParseFile(PdfDocument* document, std::FILE* file, PdfFontRecord* row,
                 std::string* error = nullptr);

namespace tess::engine {

// A metrics file's parser: AfmParseFile, PfmParseFile.
using PdfMetricsParser = int (*)(PdfDocument*, std::FILE*, PdfFontRecord*, std::string*);

// Opens `path` (a regular file only) and fills `row` from it with `parse`. False when
// the file cannot be opened or parsed: the row's refusal then names the file and why,
// and a file that does not parse is also reported as a `kind` metrics file ("AFM",
// "PFM") that cannot be read.
bool PdfParseMetricsFile(PdfDocument* document, PdfFontRecord* row, const char* path,
                         const char* kind, PdfMetricsParser parse);

// The 256 widths of a parsed row: every code the width of "space" (250 without
// one), then, with an encoding, the width of the glyph the encoding names at each
// code; without one (the font's own encoding) the width of each metric by its code.
void AfmApplyWidths(PdfFontRecord* row, const PdfEncoding* encoding);

}  // namespace tess::engine
