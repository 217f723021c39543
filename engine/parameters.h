#pragma once
// Numeric engine settings and read-backs by key name ("compress", "floatdigits",
// "pagewidth", "CropBox.llx", "leading", "duration", "imagewidth", ...). Keys
// that the table knows but nothing handles are reported and change nothing
// (set) or read 0 (get).
#include "engine/pdf.h"

// kind 1 width, 2 height of image `index`; -1 for another kind.
float PdfGetImageExtent(PdfDocument* doc, int kind, int index);
// Reports a page box value used below `minCompatibility` or not above 0;
// returns the value unchanged.
float PdfCheckBoxValue(PdfDocument* doc, const char* key, float value, int minCompatibility);
