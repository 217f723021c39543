#pragma once
// The PDF font layer as its callers see it: font lookup by name and encoding, the
// rows and encodings of the document's font table, the glyph list and the CID of a
// character. Procedural, integer results. What the layer shares among its own
// files (loaders, table upkeep, dictionary writers) is in fonts/font_layer.h.
#include <cstdint>

#include "engine/font_table.h"

struct PdfDocument;

// Index of the font in the document's table, found or added; -1 when no source
// knows it. `encoding` is "builtin", "host" (winansi), an encoding name or a
// predefined CMap name; `embed` 0 or 1. A row is found again only for the same
// name, encoding and embedding: asking to embed a font that an earlier request
// took without its program adds an embedded row beside it (or fails). A CJK
// font on a predefined CMap never carries a program and serves both requests.
int PdfFindFont(PdfDocument* document, const char* fontName, const char* encoding, int embed);
// The row at `index`, or null for an index outside the table.
const PdfFontRecord* PdfFontRow(PdfDocument* document, int index);
// The encoding in slot `index` (0 winansi, 1 macroman, 2 ebcdic, 3.. user); null
// for a free slot or an index outside the slots.
const PdfEncoding* PdfEncodingSlot(PdfDocument* document, int index);

// The glyph list. A name the list does not hold gives the character it names in
// the form "uniXXXX" or "uXXXX" to "uXXXXXX", else 0.
uint32_t PdfUnicodeForGlyphName(PdfDocument* document, const char* glyphName);
const char* PdfGlyphNameForUnicode(PdfDocument* document, uint32_t unicode);

// The CID of a Unicode character in collection `ordering` (0 GB1 ... 3 Korea1), in
// its vertical forms when `vertical`, as the collection's predefined Unicode CMap
// gives it; 0 when the CMap has none or cannot be read.
uint16_t PdfCidForUnicode(int ordering, bool vertical, uint32_t unicode);

// The style later lookups of installed fonts ask for: bold when `bold` is not 0,
// italic when the low byte of `italic` is not 0.
void PdfSetHostFontStyle(PdfDocument* document, int bold, int italic);
