#include "engine/image_table.h"

// Nothing to do until this concern is built.
void PdfResetImages(PdfDocument*) {}
void PdfFreeImages(PdfDocument*) {}
void PdfWriteXObjectResources(PdfDocument*) {}
