#pragma once
// The PDF font layer: font lookup by name and encoding, the standard and CJK
// fonts, the built-in encodings and the glyph list. Procedural, integer results.
#include <cstdint>

#include "engine/font_table.h"

struct PdfDocument;

// Index of the font in the document's table, found or added; -1 when no source
// knows it. `encoding` is "builtin", "host" (winansi), an encoding name or a
// predefined CMap name; `embed` 0 or 1.
int PdfFindFont(PdfDocument* document, const char* fontName, const char* encoding, int embed);
// Font index and size of the current text-state level.
int PdfGetCurrentFont(PdfDocument* document);
float PdfGetCurrentFontSize(PdfDocument* document);

// The row at `index`, or null for an index outside the table.
const PdfFontRecord* PdfFontRow(PdfDocument* document, int index);
// The encoding in slot `index` (0 winansi, 1 macroman, 2 ebcdic, 3.. user); null
// for a free slot or an index outside the slots.
const PdfEncoding* PdfEncodingSlot(PdfDocument* document, int index);

// The glyph list.
uint32_t PdfUnicodeForGlyphName(PdfDocument* document, const char* glyphName);
const char* PdfGlyphNameForUnicode(PdfDocument* document, uint32_t unicode);

// The three built-in encodings (0 winansi, 1 macroman, 2 ebcdic).
const PdfEncoding* PdfBuiltinEncoding(int index);
void PdfFreeEncoding(PdfDocument* document, PdfEncoding* encoding);

// The fourteen standard font names, in the order viewers list them.
extern const char* const PdfCoreFontNames[14];
bool PdfIsCoreFontName(const char* name);
int PdfLoadCoreFont(PdfDocument* document, PdfFontRecord* row, const char* fontName,
                    int encodingIndex);

// CJK fonts on predefined CMaps.
int PdfFindCjkFont(PdfDocument* document, const char* fontName, const char* cmapName);
int PdfLoadCjkFont(PdfDocument* document, PdfFontRecord* row, const char* fontName,
                   const char* cmapName);
// The name and supplement of a CID ordering (0 GB1 ... 4 Identity); null beyond.
const char* PdfCidOrderingName(int ordering);
int PdfCidOrderingSupplement(int ordering);
// The ordering of a predefined CMap, or -1 for a name that is none.
int PdfCMapOrdering(const char* cmapName);

// An AFM metrics file as a Type1 font row in the given encoding.
int PdfLoadAfmFont(PdfDocument* document, PdfFontRecord* row, const char* fontName,
                   int encodingIndex, const char* path);

// Adds a loaded row under a new object number, remembering what was asked for;
// its index, or -1 (nothing added) when no number can be taken.
int PdfAppendFontRow(PdfDocument* document, PdfFontRecord&& row, const char* requestedName,
                     int32_t requestedEncoding);

void PdfInitFonts(PdfDocument* document);
void PdfGrowFontTable(PdfDocument* document);
void PdfFreeFontRecord(PdfDocument* document, PdfFontRecord* row);

// Font dictionaries.
void PdfWriteType1Font(PdfDocument* document, int fontIndex);
void PdfWriteCMapType0Font(PdfDocument* document, int fontIndex);
void PdfWriteFontDescriptor(PdfDocument* document, const PdfFontRecord* row, int32_t descriptor,
                            int32_t fontFile);
void PdfWriteDifferencesEncoding(PdfDocument* document, const PdfEncoding* encoding,
                                 int32_t objectNumber);
