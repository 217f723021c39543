// The fourteen standard fonts every viewer provides: complete rows generated from
// their AFM files, matched by exact name and encoding.
#include <cstring>

#include "fonts/font_layer.h"
#include "fonts/generated_tables.h"

using namespace tess::engine;

const char* const PdfCoreFontNames[14] = {
    "Courier",          "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique",
    "Helvetica",        "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
    "Symbol",           "Times-Roman",    "Times-Bold",        "Times-Italic",
    "Times-BoldItalic", "ZapfDingbats"};

namespace tess::engine {

bool PdfIsCoreFontName(const char* name) {
    if (name == nullptr) return false;
    for (const char* core : PdfCoreFontNames)
        if (std::strcmp(core, name) == 0) return true;
    return false;
}

}  // namespace tess::engine

int PdfLoadCoreFont(PdfDocument*, PdfFontRecord* row, const char* fontName, int encodingIndex) {
    if (row == nullptr || fontName == nullptr) return 0;
    for (const PdfCoreFontRow& core : kPdfCoreFontRows) {
        if (core.encodingIndex != encodingIndex || std::strcmp(core.name, fontName) != 0) continue;
        PdfFontRecord fresh;
        fresh.name = core.name;
        fresh.encodingIndex = core.encodingIndex;
        fresh.kind = kPdfFontType1;
        fresh.encodingScheme = core.encodingScheme;
        fresh.ordering = kPdfOrderingNone;
        fresh.italicAngle = core.italicAngle;
        fresh.fixedPitch = core.fixedPitch;
        fresh.underlinePosition = core.underlinePosition;
        fresh.underlineThickness = core.underlineThickness;
        PdfTakeDescriptorMetrics(fresh, core);
        for (int i = 0; i < 256; ++i) fresh.widths[static_cast<size_t>(i)] = core.widths[i];
        fresh.objectNumber = row->objectNumber;
        *row = std::move(fresh);
        return 1;
    }
    return 0;
}
