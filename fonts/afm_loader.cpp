// A Type1 font row from an AFM metrics file.
#include <cstdio>
#include <memory>

#include "engine/document.h"
#include "fonts/afm_parser.h"
#include "fonts/font_file_bytes.h"
#include "fonts/font_layer.h"

using namespace tess::engine;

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
