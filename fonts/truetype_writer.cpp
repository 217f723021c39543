// Font dictionaries of TrueType and OpenType rows: the simple font with its 256
// widths and descriptor, and, when embedded, the font program as FontFile2 (the
// whole TrueType file) or FontFile3 /Type1C (the CFF table of an OpenType font,
// with the glyph names of its charset as the font's /Differences).
#include <string>

#include "engine/document.h"
#include "fonts/font_layer.h"

using namespace tess::engine;

namespace {

bool BeyondFirstPlane(const PdfEncoding* encoding) {
    if (encoding == nullptr) return false;
    for (const uint32_t c : encoding->unicode)
        if (c > 0xFFFF) return true;
    return false;
}

// The simple-font dictionary under the row's number, its descriptor (referring to
// `fontFile` when it is not -1) and its /Differences encoding.
void WriteSimpleDictionary(PdfDocument* document, int fontIndex, bool embedded) {
    const PdfFontRecord* row = PdfFontRow(document, fontIndex);
    if (row == nullptr) return;
    PdfBeginObject(document, row->objectNumber);
    PdfWriteString(document, " <</Type /Font ");
    PdfWriteString(document,
                   row->kind == kPdfFontOpenTypeCff ? "/Subtype /Type1 " : "/Subtype /TrueType ");
    PdfWriteFontNameEntry(document, fontIndex);
    PdfWriteString(document, "/BaseFont /");
    PdfWriteFontName(document, row->name);
    PdfWriteString(document, "  /FirstChar 0 /LastChar 255 /Widths [ ");
    PdfWriteFontWidths(document, *row);
    PdfWriteString(document, "] ");
    // An embedded CFF font shows the glyph of each code by the name its charset
    // gives, and those names need not be the encoding's: the font gets its own
    // /Differences, and a ToUnicode map keeps its text readable.
    const bool named =
        embedded && row->kind == kPdfFontOpenTypeCff && row->glyphNames.size() == 256;
    int32_t differences = 0;
    int32_t toUnicode = 0;
    if (named) {
        differences = PdfAllocObjectNumber(document);
        PdfPrintf(document, "/Encoding %ld 0 R ", PdfWrittenNumber(document, differences));
        if (row->encodingIndex >= 0) {
            toUnicode = PdfAllocObjectNumber(document);
            PdfPrintf(document, "/ToUnicode %ld 0 R ", PdfWrittenNumber(document, toUnicode));
        }
    } else {
        differences = PdfWriteEncodingEntry(document, *row);
        // Not every reader takes the names of characters beyond U+FFFF ("u1D400")
        // whole: the text of such an encoding is said by a ToUnicode map too.
        if (differences != 0 && BeyondFirstPlane(PdfEncodingSlot(document, row->encodingIndex))) {
            toUnicode = PdfAllocObjectNumber(document);
            PdfPrintf(document, "/ToUnicode %ld 0 R ", PdfWrittenNumber(document, toUnicode));
        }
    }
    const int32_t fontFile =
        PdfEndSimpleFontDictionary(document, row, named ? 0 : differences, embedded);
    if (named) {
        PdfEncoding own;
        for (size_t c = 0; c < 256; ++c) own.glyphNames[c] = row->glyphNames[c].c_str();
        PdfWriteDifferencesEncoding(document, &own, differences);
    }
    if (toUnicode != 0) PdfWriteSimpleToUnicodeCMap(document, fontIndex, toUnicode);
    if (embedded) {
        const std::vector<uint8_t>& program = row->programBytes;
        if (row->kind == kPdfFontOpenTypeCff) {
            // The loader checked that the CFF table lies inside the program.
            const size_t offset = static_cast<size_t>(row->cffOffset);
            const size_t length = static_cast<size_t>(row->cffLength);
            const bool inside = offset <= program.size() && length <= program.size() - offset;
            PdfWriteFontStream(document, fontFile, "/Subtype /Type1C ",
                               inside ? program.data() + offset : nullptr, inside ? length : 0);
        } else {
            std::string entries = "/Length1 " + std::to_string(program.size()) + " ";
            PdfWriteFontStream(document, fontFile, entries, program.data(), program.size());
        }
    }
    PdfFlushPoint(document, 2);
}

}  // namespace

void PdfWriteTrueTypeFont(PdfDocument* document, int fontIndex) {
    const PdfFontRecord* row = PdfFontRow(document, fontIndex);
    if (row == nullptr) return;
    if (PdfIsCjkCharset(row->winCharset)) {
        // Only TrueType outlines are subset; a CFF font is named, not embedded.
        if (row->embed && row->kind == kPdfFontTrueType) {
            PdfWriteIdentityType0Font(document, fontIndex);
        } else {
            if (row->embed)
                PdfErrorHook(
                    document, kPdfErrWarning,
                    "font %s is written without its program: only TrueType fonts are embedded here",
                    row->name.c_str());
            PdfWriteCjkType0Font(document, fontIndex);
        }
    } else if (row->embed) {
        PdfWriteEmbeddedSimpleFont(document, fontIndex);
    } else {
        PdfWriteSimpleFont(document, fontIndex);
    }
}

void PdfWriteSimpleFont(PdfDocument* document, int fontIndex) {
    WriteSimpleDictionary(document, fontIndex, false);
}

void PdfWriteEmbeddedSimpleFont(PdfDocument* document, int fontIndex) {
    const PdfFontRecord* row = PdfFontRow(document, fontIndex);
    if (row == nullptr) return;
    // A CID-keyed CFF font is a CID font or, when it cannot be subset, a font named
    // without its program: never a simple font over CID outlines.
    if (!row->cidKeyedGlyphs.empty()) {
        if (!PdfWriteCidKeyedCffFont(document, fontIndex))
            WriteSimpleDictionary(document, fontIndex, false);
        return;
    }
    if (!row->codeGlyphs.empty()) {
        PdfWriteTrueTypeCodeFont(document, fontIndex);
        return;
    }
    WriteSimpleDictionary(document, fontIndex, true);
}
