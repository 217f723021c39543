#include "engine/font_table.h"

// Nothing to do until this concern is built.
void PdfResetFonts(PdfDocument*) {}
void PdfFreeFonts(PdfDocument*) {}
void PdfWriteFontResources(PdfDocument*) {}
void PdfWriteFonts(PdfDocument*) {}
bool PdfFontMetricParam(PdfDocument*, int, int, int*) {
    return false;
}
