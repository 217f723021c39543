#pragma once
// Inside the font layer: the loaders of each kind of font, the upkeep of the
// document's font table and the writers of the font dictionaries. Only the engine's
// library includes this; callers use fonts/fonts.h.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/font_table.h"
#include "fonts/fonts.h"

struct PdfDocument;

// Font index and size of the current text-state level.
int PdfGetCurrentFont(PdfDocument* document);
float PdfGetCurrentFontSize(PdfDocument* document);

// Frees a user encoding's slot (the built-in ones, tess::engine::PdfBuiltinEncoding,
// are constant).
void PdfFreeEncoding(PdfDocument* document, PdfEncoding* encoding);

// The fourteen standard font names, in the order viewers list them.
extern const char* const PdfCoreFontNames[14];
int PdfLoadCoreFont(PdfDocument* document, PdfFontRecord* row, const char* fontName,
                    int encodingIndex);

// CJK fonts on predefined CMaps.
int PdfFindCjkFont(PdfDocument* document, const char* fontName, const char* cmapName);
int PdfLoadCjkFont(PdfDocument* document, PdfFontRecord* row, const char* fontName,
                   const char* cmapName);
// An AFM metrics file as a Type1 font row in the given encoding.
int PdfLoadAfmFont(PdfDocument* document, PdfFontRecord* row, const char* fontName,
                   int encodingIndex, const char* path);

// A TrueType or OpenType font: the file at `path`, or with a null path the
// installed font of that face name (a family name). 1 when the row was filled.
int PdfLoadTrueTypeFont(PdfDocument* document, PdfFontRecord* row, const char* faceName,
                        int encodingIndex, const char* path, int embed);

void PdfInitFonts(PdfDocument* document);
void PdfGrowFontTable(PdfDocument* document);
void PdfFreeFontRecord(PdfDocument* document, PdfFontRecord* row);

// Font dictionaries, one writer per kind of row (the parts they share are below,
// in tess::engine).
void PdfWriteType1Font(PdfDocument* document, int fontIndex);
void PdfWriteCMapType0Font(PdfDocument* document, int fontIndex);
// A kind 1 or 2 row: the CJK Type0 writers for a CJK character set, else the
// simple font, with its program when embedded.
void PdfWriteTrueTypeFont(PdfDocument* document, int fontIndex);
void PdfWriteSimpleFont(PdfDocument* document, int fontIndex);
void PdfWriteEmbeddedSimpleFont(PdfDocument* document, int fontIndex);
// TrueType rows whose character-set code names a CJK set
// (tess::engine::PdfIsCjkCharset) are Type0 fonts: on the set's predefined CMap, or
// embedded as a subset of the row's used characters on Identity-H, where code i
// shows usedChars[i].
void PdfWriteCjkType0Font(PdfDocument* document, int fontIndex);
void PdfWriteIdentityType0Font(PdfDocument* document, int fontIndex);
void PdfWriteToUnicodeCMap(PdfDocument* document, int fontIndex, int32_t objectNumber);
// A TrueType or OpenType row at the end of an update of an existing file's pages.
void PdfWriteTrueTypeFontForUpdate(PdfDocument* document, int fontIndex);
void PdfWriteFontDescriptor(PdfDocument* document, const PdfFontRecord* row, int32_t descriptor,
                            int32_t fontFile);
void PdfWriteDifferencesEncoding(PdfDocument* document, const PdfEncoding* encoding,
                                 int32_t objectNumber);

namespace tess::engine {

// Copies what a font table row of ours gives for the font descriptor (its flags,
// bounding box, heights and stem widths) into `row`: the standard fonts' rows and
// the CJK fonts' rows hold these alike.
template <class TableRow>
void PdfTakeDescriptorMetrics(PdfFontRecord& row, const TableRow& from) {
    row.flags = from.flags;
    for (size_t i = 0; i < row.fontBBox.size(); ++i) row.fontBBox[i] = from.fontBBox[i];
    row.capHeight = from.capHeight;
    row.xHeight = from.xHeight;
    row.ascent = from.ascent;
    row.descent = from.descent;
    row.stemV = from.stemV;
    row.stemH = from.stemH;
}

// The three built-in encodings (0 winansi, 1 macroman, 2 ebcdic).
const PdfEncoding* PdfBuiltinEncoding(int index);

// One of the fourteen standard font names (PdfCoreFontNames).
bool PdfIsCoreFontName(const char* name);

// The name and supplement of a CID ordering (0 GB1 ... 4 Identity); null beyond.
const char* PdfCidOrderingName(int ordering);
int PdfCidOrderingSupplement(int ordering);
// The ordering of a predefined CMap, or -1 for a name that is none.
int PdfCMapOrdering(const char* cmapName);

// Whether a glyph name says a character other than `letter` ("Alpha" or "a10" for
// U+0041; not "A" or "uni0041"): a symbol font's own encoding names its symbols at
// the codes of the Latin letters. An empty name says nothing.
bool PdfNamesOtherCharacter(PdfDocument* document, const std::string& glyphName, char32_t letter);

// The installed font fontconfig offers in place of a face name that no installed
// font has (its substitute for the family), so that such a name still gets a font,
// under the name asked for: the last source of a font.
int PdfLoadSubstituteFont(PdfDocument* document, PdfFontRecord* row, const char* faceName,
                          int encodingIndex, int embed);
// Adds a loaded row under a new object number, remembering what was asked for;
// its index, or -1 (nothing added) when no number can be taken.
int PdfAppendFontRow(PdfDocument* document, PdfFontRecord&& row, const char* requestedName,
                     int32_t requestedEncoding);

// Every row of the table under its own number, each by its kind's writer; TrueType
// and OpenType rows by `trueType` (none: they are reported and the rows end).
void PdfWriteFontRows(PdfDocument* document, void (*trueType)(PdfDocument*, int));

// The character-set codes of a row (`winCharset`) that name a CJK set, each with
// its predefined CMap: 128 Shift-JIS, 129 Korean (UHC), 134 GBK, 136 Big5. Their
// TrueType rows are Type0 fonts.
bool PdfIsCjkCharset(int winCharset);

// Parts of CID fonts: the /CIDSystemInfo entry (its strings encrypted in an
// encrypted document), and the descriptor under `number` with the row's metrics,
// named `fontName`, referring to `fontFile` (not -1) under `fontFileKey`.
void PdfWriteCidSystemInfo(PdfDocument* document, const char* registry, const char* ordering,
                           int supplement);
void PdfWriteCidFontDescriptor(PdfDocument* document, const PdfFontRecord& row, int32_t number,
                               const std::string& fontName, int32_t fontFile,
                               const char* fontFileKey);
// An embedded OpenType font with CID-keyed CFF outlines: a Type0 font whose CMap
// maps each one-byte code to the CID of its glyph, over a CIDFontType0 descendant
// with a subset of the CFF program (CIDFontType0C). False (reported) when the
// program cannot be subset; nothing is written then.
bool PdfWriteCidKeyedCffFont(PdfDocument* document, int fontIndex);
// A Type0 font under the row's number over a CIDFontType2 descendant: its name,
// its CMap (a stream under `cmap`, or Identity-H when 0), the number its caller
// writes the ToUnicode map under, the width and the glyph in `program` of each
// CID from 0. Writes the font, the descendant, the descriptor, the program and
// the CIDToGIDMap.
struct PdfCidType2Font {
    std::string name;
    int32_t cmap;
    int32_t toUnicode;
    std::vector<int32_t> widths;
    const std::vector<uint8_t>& program;
    const std::vector<uint16_t>& glyphs;
};
void PdfWriteCidType2Font(PdfDocument* document, int fontIndex, const PdfCidType2Font& font);
// An embedded TrueType font whose encoding shows characters beyond U+FFFF (the
// row's codeGlyphs): a Type0 font whose CMap makes each one-byte code its CID,
// over a CIDFontType2 descendant that maps each CID to the glyph of its code.
void PdfWriteTrueTypeCodeFont(PdfDocument* document, int fontIndex);
// The text of a CMap stream: the collection it is of (registry, ordering,
// supplement), its name and type, one code space range (such as "<00> <FF>"), and
// `entries` in blocks of at most 100 under `kind` ("cidchar", "bfrange"), each a
// line of its own ("<41> 5", "<41> <41> <0041>").
std::string PdfCMapProgram(const std::string& registry, const std::string& ordering, int supplement,
                           const std::string& cmapName, int cmapType, const std::string& codeSpace,
                           const char* kind, const std::vector<std::string>& entries);
// The CMap stream under `cmap` of a Type0 font over one-byte codes: each code
// whose CID in `cids` is not 0 to that CID, in the collection named.
void PdfWriteCodesCMap(PdfDocument* document, int32_t cmap, const std::string& cmapName,
                       const std::string& registry, const std::string& ordering, int supplement,
                       const std::array<uint16_t, 256>& cids);
// The ToUnicode map of a simple font: each one-byte code to its encoding's
// Unicode value.
void PdfWriteSimpleToUnicodeCMap(PdfDocument* document, int fontIndex, int32_t objectNumber);

// "/Name /F<row> " of a font dictionary; nothing in an update, whose pages name
// the font otherwise.
void PdfWriteFontNameEntry(PdfDocument* document, int fontIndex);

// Ends a simple font's dictionary with its /FontDescriptor reference, then writes
// the descriptor and the /Differences object `differences` (0 for none). Answers the
// number reserved for the font program, or -1 when it is not embedded.
int32_t PdfEndSimpleFontDictionary(PdfDocument* document, const PdfFontRecord* row,
                                   int32_t differences, bool embedded);

// Parts of the font dictionaries. A name's characters through the engine's
// escaper (with `keepEscapes`, "#xx" already in the text passes unchanged).
void PdfWriteFontName(PdfDocument* document, const std::string& name, bool keepEscapes = false);
// The 256 widths as 16 lines of 16 values.
void PdfWriteFontWidths(PdfDocument* document, const PdfFontRecord& row);
// The /Encoding entry of a simple font; the number of the /Differences object it
// refers to, or 0.
int32_t PdfWriteEncodingEntry(PdfDocument* document, const PdfFontRecord& row);
// A font program or CMap stream under `object`: the dictionary `entries`, its
// /Length and, when the document compresses and there is data, /FlateDecode; the
// data deflated and, in an encrypted document, encrypted with the object's key.
void PdfWriteFontStream(PdfDocument* document, int32_t object, const std::string& entries,
                        const void* data, size_t size);

}  // namespace tess::engine
