// A Type1 font row from an AFM metrics file.
#include <cstdio>
#include <memory>

#include "engine/document.h"
#include "fonts/afm_parser.h"
#include "fonts/font_file_bytes.h"
#include "fonts/font_layer.h"

using namespace tess::engine;

namespace {

// Whether the metrics' own encoding puts at the codes of 'A' and 'a' glyphs named
// as other characters.
bool LettersAreSymbols(PdfDocument* document, const PdfFontRecord& row) {
    auto other = [&](char32_t letter) {
        for (const AfmCharMetric& m : row.afmMetrics)
            if (m.code == static_cast<int32_t>(letter))
                return PdfNamesOtherCharacter(document, m.name, letter);
        return false;
    };
    return other(U'A') && other(U'a');
}

}  // namespace

int PdfLoadAfmFont(PdfDocument* document, PdfFontRecord* row, const char* fontName,
                   int encodingIndex, const char* path) {
    if (!PdfIsValid(document) || row == nullptr || fontName == nullptr || path == nullptr) return 0;
    if (!PdfParseMetricsFile(document, row, path, "AFM", AfmParseFile)) return 0;
    if (row->afmMetrics.empty())
        PdfErrorHook(document, kPdfErrState, "AFM metrics file %s has no character metrics", path);
    // A file without a FontName is known by the name it was asked for.
    if (row->name.empty()) row->name = fontName;
    if (row->name != fontName)
        PdfErrorHook(document, kPdfErrWarning,
                     "AFM file %s names another font than the one asked for", path);
    // A symbol font names its symbols at the codes of the Latin letters: winansi
    // names none of its glyphs, and it is set in its own encoding instead.
    if (encodingIndex == 0 && LettersAreSymbols(document, *row)) {
        encodingIndex = kPdfEncodingBuiltin;
        PdfErrorHook(document, kPdfErrWarning, "%s: builtin", fontName);
    }
    row->encodingIndex = encodingIndex;
    AfmApplyWidths(row, encodingIndex == kPdfEncodingBuiltin
                            ? nullptr
                            : PdfEncodingSlot(document, encodingIndex));
    PdfSetFontFlags(document, row);
    return 1;
}

namespace tess::engine {

bool PdfParseMetricsFile(PdfDocument* document, PdfFontRecord* row, const char* path,
                         const char* kind, PdfMetricsParser parse) {
    std::string why;
    tess::platform::CFile file = PdfOpenRegularFile(path, &why);
    if (file && parse(document, file.get(), row, &why)) return true;
    // The font the file names cannot be had: why, with the file (and the line).
    row->refusal = std::string(path) + ": " + why;
    if (file)
        PdfErrorHook(document, kPdfErrState, "%s metrics file %s cannot be read: %s", kind, path,
                     why.c_str());
    return false;
}

}  // namespace tess::engine
