#pragma once
// The document's font table (PdfFontRecord rows) and encoding slots. The engine
// keeps them in the document; the font layer (fonts/) fills and writes them.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct PdfDocument;

// One encoding: glyph names and Unicode values of the codes 0..255.
struct PdfEncoding {
    std::string name;     // the name fonts ask for it by ("winansi", ...)
    std::string pdfName;  // the predefined PDF encoding; empty: written as /Differences
    // 256 characters, whole (beyond U+FFFF too), 0 where no glyph; empty: unknown.
    std::vector<uint32_t> unicode;
    std::array<const char*, 256> glyphNames{};             // null where the code has no glyph
    std::vector<std::unique_ptr<std::string>> ownedNames;  // storage of a user encoding's names
};

inline constexpr int kPdfEncodingSlots = 128;
inline constexpr int kPdfBuiltinEncodings = 3;  // winansi, macroman, ebcdic

// Encoding indexes of a font row besides the slots.
inline constexpr int32_t kPdfEncodingBuiltin = -1;  // the font's own encoding
inline constexpr int32_t kPdfEncodingCjk = -2;      // a CJK font on a predefined CMap

struct PdfEncodingSlots {
    // Slots 0..2 point at the shared built-in encodings, 3..127 at user encodings
    // owned by `owned`; occupied slots are contiguous from 0.
    std::array<const PdfEncoding*, kPdfEncodingSlots> slots{};
    std::vector<std::unique_ptr<PdfEncoding>> owned;
};

struct AfmLigature {
    std::string successor;
    std::string ligature;
};

// One character metric of an AFM file.
struct AfmCharMetric {
    int32_t code = -1;  // -1: unencoded
    int32_t wx = 0;
    int32_t wy = 0;
    std::string name;
    std::array<float, 4> bbox{};
    std::vector<AfmLigature> ligatures;
};

// A Type1 font program read from a PFB or PFA file, for embedding: its three parts
// (clear text, binary, trailer) as a /FontFile stream wants them.
struct PdfType1Program {
    std::vector<uint8_t> bytes;  // the three parts one after the other
    int64_t length1 = 0;         // clear text
    int64_t length2 = 0;         // binary (eexec-encrypted)
    int64_t length3 = 0;         // trailer; 0 when the binary part carries it
};

// A font's name becomes its /BaseFont: the longest name every reader takes in a
// PDF file. The format allows 127 bytes, and readers warn of a name that long.
inline constexpr size_t kPdfMaxNameBytes = 126;

// Why a font whose name (`what`: "FontName", "its full name") is `length` bytes
// long, or longer when `cut`, cannot be written.
inline std::string PdfNameTooLong(const std::string& what, size_t length, bool cut = false) {
    return what + " longer than the " + std::to_string(kPdfMaxNameBytes) +
           " bytes every reader takes in a PDF name (" + std::to_string(length) +
           (cut ? " bytes or more)" : " bytes)");
}

// Font kinds.
enum PdfFontKind : int32_t {
    kPdfFontType1 = 0,
    kPdfFontOpenTypeCff = 1,
    kPdfFontTrueType = 2,
    kPdfFontMultipleMaster = 3,
    kPdfFontCjk = 6,
};

// CID orderings of a CJK row.
inline constexpr int32_t kPdfOrderingIdentity = 4;
inline constexpr int32_t kPdfOrderingNone = 5;

// One row of the font table. Metrics are in 1/1000 em.
struct PdfFontRecord {
    std::string name;  // lookup key, /BaseFont and /FontName
    int32_t encodingIndex = kPdfEncodingBuiltin;
    int32_t usedOnPage = 0;
    int32_t embed = 0;
    std::string fontFilePath;  // outline file of an embedded Type1 font; empty: none
    // That file's program, read and checked when the font was asked for: what the
    // font file stream holds, whatever becomes of the file meanwhile.
    PdfType1Program type1Program;
    int32_t objectNumber = 0;
    int32_t flags = 0;
    int32_t kind = kPdfFontType1;
    std::string secondName;
    std::string encodingScheme;  // for a CJK row: the CMap name
    int32_t ordering = kPdfOrderingNone;
    float italicAngle = 0;
    int32_t fixedPitch = 0;
    std::array<float, 4> fontBBox{-50, -200, 1000, 900};
    int32_t underlinePosition = -100;
    int32_t underlineThickness = 50;
    int32_t capHeight = 700;
    int32_t xHeight = 0;
    int32_t ascent = 800;
    int32_t descent = -200;
    int32_t stemV = 0;
    int32_t stemH = 0;
    std::vector<AfmCharMetric> afmMetrics;
    std::array<int32_t, 256> widths{};
    std::vector<uint8_t> programBytes;  // TrueType and OpenType font program
    int32_t cffOffset = 0;
    int32_t cffLength = 0;
    // An embedded OpenType font with CFF outlines: the name of each code's glyph in
    // its charset, which a viewer looks the glyph up by (".notdef" for none); for a
    // CID-keyed CFF font, which has no names and is written as a CID font, the glyph
    // id of each code instead.
    std::vector<std::string> glyphNames;
    std::vector<uint16_t> cidKeyedGlyphs;
    // An embedded TrueType font whose encoding shows characters beyond U+FFFF,
    // which viewers cannot find by glyph name: the glyph of each code, for the CID
    // font it is written as. Empty otherwise.
    std::vector<uint16_t> codeGlyphs;
    // Why a loader that found the font refused the request (a licence that forbids
    // embedding, a file that cannot be read, a collection without a face of the
    // name), with the file: no other source may then stand in for the font. Empty
    // otherwise.
    std::string refusal;
    uint8_t winCharset = 0;
    // Characters of a subset, by their Unicode values: the font's code i shows
    // usedChars[i].
    std::vector<uint16_t> usedChars;
    // An installed font: the style it was looked up in (bit 0 bold, bit 1 italic);
    // -1 for fonts of other sources, whose rows serve every style.
    int32_t hostStyle = -1;
    // What was asked for when the row was added: a request for the same name and
    // encoding finds this row again even when the loader stored another name or
    // encoding.
    std::string requestedName;
    int32_t requestedEncoding = kPdfEncodingBuiltin;
};

struct PdfFontTable {
    std::vector<PdfFontRecord> rows;  // indexes are stable: rows are only appended
    int32_t capacity = 0;             // 16 at document creation, doubled when full
    int32_t hostStyle = 0;            // style asked of installed fonts (bit 0 bold, bit 1 italic)
};

void PdfFreeFonts(PdfDocument* document);
// "/Font" entries of the page's resource dictionary.
void PdfWriteFontResources(PdfDocument* document);
// The font objects, at the end of the document.
void PdfWriteFonts(PdfDocument* document);
// The same at the end of an update of an existing file's pages.
void PdfWriteFontsForUpdate(PdfDocument* document);
// Resources of a page of an existing file (`resources`: a dictionary or a whole
// object text): the fonts used on the page join its /Font entries, and their marks
// are cleared. An indirect /Font dictionary is written again as a replaced object.
// False when the fonts could not join (an indirect dictionary that cannot be read).
bool PdfMergeFontResources(PdfDocument* document, std::string& resources);
// The used fonts' entries added to a /Font dictionary (missing ones only).
void PdfMergeFontNames(PdfDocument* document, std::string& fonts);

namespace tess::engine {

void PdfResetFonts(PdfDocument* document);

// Parameter read-back of font `index`: what 1 cap height, 2 ascender, 3 descender, in
// thousandths of the text size. False for an index outside the table.
bool PdfFontMetricParam(PdfDocument* document, int index, int what, int* value);

}  // namespace tess::engine
