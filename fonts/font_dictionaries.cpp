// What the PDF file says about fonts: each page's /Font resources and, at the end
// of the document, one font dictionary per row with its descriptor and encoding.
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/document.h"
#include "fonts/font_layer.h"
#include "fonts/type1_program.h"

using namespace tess::engine;

namespace {

bool IsHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// A name's characters through the engine's escaper. With `keepEscapes`, "#xx"
// already in the text (the escaped CJK font names) passes unchanged.
void WriteName(PdfDocument* document, const std::string& name, bool keepEscapes = false) {
    size_t start = 0;
    for (size_t i = 0; keepEscapes && i + 2 < name.size(); ++i) {
        if (name[i] == '#' && IsHex(name[i + 1]) && IsHex(name[i + 2])) {
            PdfWriteNameChars(document, name.data() + start, i - start);
            PdfWriteBytes(document, name.data() + i, 3);
            start = i + 3;
            i += 2;
        }
    }
    PdfWriteNameChars(document, name.data() + start, name.size() - start);
}

void WriteWidths(PdfDocument* document, const PdfFontRecord& row) {
    for (int line = 0; line < 16; ++line) {
        for (int i = 0; i < 16; ++i)
            PdfPrintf(document, " %d", row.widths[static_cast<size_t>(line * 16 + i)]);
        PdfWriteString(document, " ");
    }
}

// The /Encoding entry of a simple font; the number of the /Differences object it
// refers to, or 0.
int32_t WriteEncodingEntry(PdfDocument* document, const PdfFontRecord& row) {
    if (row.encodingIndex < 0) return 0;
    const PdfEncoding* e = PdfEncodingSlot(document, row.encodingIndex);
    if (e == nullptr) return 0;
    if (!e->pdfName.empty()) {
        PdfWriteString(document, "/Encoding /");
        WriteName(document, e->pdfName);
        PdfWriteString(document, " ");
        return 0;
    }
    const int32_t number = PdfAllocObjectNumber(document);
    PdfPrintf(document, "/Encoding %ld 0 R ", PdfWrittenNumber(document, number));
    return number;
}

int Truncated(float v) {
    return static_cast<int>(std::trunc(v));
}

}  // namespace

void PdfWriteFontResources(PdfDocument* document) {
    if (!PdfIsValid(document)) return;
    PdfWriteUsedResources(document, "/Font", "/F", PdfResourceKind::kFont, document->fonts.rows);
}

void PdfWriteFonts(PdfDocument* document) {
    PdfWriteFontRows(document, PdfWriteTrueTypeFont);
}

void PdfWriteType1Font(PdfDocument* document, int fontIndex) {
    const PdfFontRecord* row = PdfFontRow(document, fontIndex);
    if (row == nullptr) return;
    // The program was read whole and checked when the font was asked for.
    const bool embedded = row->embed && !row->type1Program.bytes.empty();
    PdfBeginObject(document, row->objectNumber);
    PdfWriteString(document, " <</Type /Font ");
    if (!row->embed && PdfIsCoreFontName(row->name.c_str())) {
        PdfWriteString(document, "/Subtype /Type1 ");
        const int32_t differences = WriteEncodingEntry(document, *row);
        PdfWriteString(document, "/BaseFont /");
        WriteName(document, row->name);
        PdfWriteString(document, " >> endobj ");
        if (differences)
            PdfWriteDifferencesEncoding(document, PdfEncodingSlot(document, row->encodingIndex),
                                        differences);
        return;
    }
    if (row->kind == kPdfFontType1)
        PdfWriteString(document, "/Subtype /Type1 ");
    else if (row->kind == kPdfFontMultipleMaster)
        PdfWriteString(document, "/Subtype /MMType1 ");
    else
        PdfErrorHook(document, kPdfErrInternal, "font %d has no subtype this engine writes",
                     fontIndex);
    PdfWriteString(document, "/FirstChar 0 /LastChar 255 /Widths[ ");
    WriteWidths(document, *row);
    PdfWriteString(document, "]  ");
    const int32_t differences = WriteEncodingEntry(document, *row);
    PdfWriteString(document, "/BaseFont /");
    WriteName(document, row->name);
    PdfWriteString(document, " ");
    const int32_t fontFile = PdfEndSimpleFontDictionary(document, row, differences, embedded);
    if (embedded) PdfWriteType1FontFile(document, row->type1Program, fontFile);
    PdfFlushPoint(document, 2);
}

void PdfWriteCMapType0Font(PdfDocument* document, int fontIndex) {
    const PdfFontRecord* row = PdfFontRow(document, fontIndex);
    if (row == nullptr) return;
    const int32_t descendant = PdfAllocObjectNumber(document);
    PdfBeginObject(document, row->objectNumber);
    PdfWriteString(document, " <</Type /Font /Subtype /Type0 /BaseFont /");
    WriteName(document, row->name + "-" + row->encodingScheme, true);
    PdfWriteString(document, " /Encoding /");
    WriteName(document, row->encodingScheme);
    PdfPrintf(document, " /DescendantFonts[%ld 0 R] >> endobj ",
              PdfWrittenNumber(document, descendant));

    const int32_t descriptor = PdfAllocObjectNumber(document);
    PdfBeginObject(document, descendant);
    PdfWriteString(document, " <</Type /Font /Subtype /CIDFontType0 /BaseFont /");
    WriteName(document, row->name, true);
    PdfPrintf(document, " /FontDescriptor %ld 0 R ", PdfWrittenNumber(document, descriptor));
    const char* ordering = PdfCidOrderingName(row->ordering);
    if (ordering == nullptr || row->ordering >= kPdfOrderingIdentity)
        PdfErrorHook(document, kPdfErrInternal, "CJK font with unknown character collection %d",
                     row->ordering);
    if (ordering == nullptr) ordering = "Identity";
    // In an encrypted document both strings are written encrypted, as hex.
    PdfWriteString(document, "/CIDSystemInfo<</Registry");
    PdfWriteObjectString(document, "Adobe", 5);
    PdfWriteString(document, "/Ordering");
    PdfWriteObjectString(document, ordering, std::strlen(ordering));
    PdfPrintf(document, "/Supplement %d>> ", PdfCidOrderingSupplement(row->ordering));
    PdfWriteString(document, ">> endobj ");
    PdfWriteFontDescriptor(document, row, descriptor, -1);
}

void PdfWriteFontDescriptor(PdfDocument* document, const PdfFontRecord* row, int32_t descriptor,
                            int32_t fontFile) {
    if (!PdfIsValid(document) || row == nullptr) return;
    PdfBeginObject(document, descriptor);
    PdfPrintf(document, " <</Type /FontDescriptor /Ascent %d /CapHeight %d /Descent %d /Flags %ld ",
              row->ascent, row->capHeight, row->descent, row->flags);
    PdfPrintf(document, "/FontBBox[%d %d %d %d] /FontName /", Truncated(row->fontBBox[0]),
              Truncated(row->fontBBox[1]), Truncated(row->fontBBox[2]),
              Truncated(row->fontBBox[3]));
    WriteName(document, row->name, row->kind == kPdfFontCjk);
    PdfPrintf(document, " /ItalicAngle %d /StemV %d ", Truncated(row->italicAngle), row->stemV);
    if (row->stemH > 0) PdfPrintf(document, "/StemH %d ", row->stemH);
    if (row->xHeight > 0) PdfPrintf(document, "/XHeight %d ", row->xHeight);
    if (fontFile > 0) {
        const int32_t n = PdfWrittenNumber(document, fontFile);
        switch (row->kind) {
            case kPdfFontType1:
            case kPdfFontMultipleMaster:
                PdfPrintf(document, "/FontFile %ld 0 R ", n);
                break;
            case kPdfFontTrueType:
                PdfPrintf(document, "/FontFile2 %ld 0 R ", n);
                break;
            case kPdfFontOpenTypeCff:
                PdfPrintf(document, "/FontFile3 %ld 0 R ", n);
                break;
            default:
                PdfErrorHook(document, kPdfErrInternal,
                             "font program of kind %d cannot be embedded", row->kind);
        }
    }
    PdfWriteString(document, ">> endobj ");
}

void PdfWriteDifferencesEncoding(PdfDocument* document, const PdfEncoding* encoding,
                                 int32_t objectNumber) {
    if (!PdfIsValid(document) || encoding == nullptr) return;
    PdfBeginObject(document, objectNumber);
    PdfWriteString(document, " <</Type /Encoding /Differences[0 ");
    for (const char* glyph : encoding->glyphNames) {
        PdfWriteString(document, "/");
        if (glyph != nullptr)
            WriteName(document, glyph);
        else
            PdfWriteString(document, ".notdef");
        PdfWriteString(document, " ");
    }
    PdfWriteString(document, "] >> endobj ");
    PdfFlushPoint(document, 2);
}

namespace tess::engine {

void PdfWriteFontRows(PdfDocument* document, void (*trueType)(PdfDocument*, int)) {
    if (!PdfIsValid(document)) return;
    const int count = static_cast<int>(document->fonts.rows.size());
    for (int i = 0; i < count; ++i) {
        switch (document->fonts.rows[static_cast<size_t>(i)].kind) {
            case kPdfFontType1:
            case kPdfFontMultipleMaster:
                PdfWriteType1Font(document, i);
                break;
            case kPdfFontCjk:
                PdfWriteCMapType0Font(document, i);
                break;
            case kPdfFontOpenTypeCff:
            case kPdfFontTrueType:
                if (trueType) {
                    trueType(document, i);
                    break;
                }
                [[fallthrough]];
            default:
                PdfErrorHook(document, kPdfErrInternal,
                             "font %d of an unknown kind: no font object written", i);
                return;
        }
    }
}

int32_t PdfEndSimpleFontDictionary(PdfDocument* document, const PdfFontRecord* row,
                                   int32_t differences, bool embedded) {
    const int32_t descriptor = PdfAllocObjectNumber(document);
    PdfPrintf(document, "/FontDescriptor %ld 0 R >> endobj ",
              PdfWrittenNumber(document, descriptor));
    const int32_t fontFile = embedded ? PdfAllocObjectNumber(document) : -1;
    // The descriptor keeps the flags the loader computed: marking every embedded
    // font Symbolic would make viewers look a /Differences encoding up in the wrong
    // cmap, and would drop Italic and FixedPitch.
    PdfWriteFontDescriptor(document, row, descriptor, fontFile);
    if (differences)
        PdfWriteDifferencesEncoding(document, PdfEncodingSlot(document, row->encodingIndex),
                                    differences);
    return fontFile;
}

// The same parts for the TrueType writers.
void PdfWriteFontName(PdfDocument* document, const std::string& name, bool keepEscapes) {
    WriteName(document, name, keepEscapes);
}

void PdfWriteFontWidths(PdfDocument* document, const PdfFontRecord& row) {
    WriteWidths(document, row);
}

int32_t PdfWriteEncodingEntry(PdfDocument* document, const PdfFontRecord& row) {
    return WriteEncodingEntry(document, row);
}

}  // namespace tess::engine
