#pragma once
// Numeric engine settings and read-backs by key name (PdfSetValue and PdfGetValue
// in engine/pdf.h: "compress", "floatdigits", "pagewidth", "CropBox.llx",
// "leading", "duration", "imagewidth", ...), and the size of an opened image.
#include "engine/pdf.h"

// kind 1 width, 2 height of image `index`; -1 for another kind.
float PdfGetImageExtent(PdfDocument* doc, int kind, int index);
