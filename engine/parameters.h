#pragma once
// Numeric engine settings and read-backs by key name ("compress", "floatdigits",
// "pagewidth", "CropBox.llx", "leading", "duration", "imagewidth", ...). Keys
// that the table knows but nothing handles are reported and change nothing
// (set) or read 0 (get).
struct PdfDocument;

void PdfSetValue(PdfDocument* doc, const char* key, float value);
float PdfGetValue(PdfDocument* doc, const char* key, float modifier);
// kind 1 width, 2 height of image `index`; -1 for another kind.
float PdfGetImageExtent(PdfDocument* doc, int kind, int index);
// Reports a page box value used below `minCompatibility` or not above 0;
// returns the value unchanged.
float PdfCheckBoxValue(PdfDocument* doc, const char* key, float value, int minCompatibility);

// Read-backs of the image and font tables for "imagewidth", "imageheight",
// "resx", "resy" (what 1-4) and "capheight", "ascender", "descender" (what 1-3,
// thousandths of the text size); false for an index outside the table or an
// image not in use.
bool PdfImageParam(PdfDocument* document, int index, int what, float* value);
bool PdfFontMetricParam(PdfDocument* document, int index, int what, int* value);
