#include "engine/annotations.h"

// Nothing to do until this concern is built.
void PdfResetBorderState(PdfDocument*) {}
void PdfWriteAnnotsArray(PdfDocument*) {}
void PdfWriteAnnotations(PdfDocument*) {}
void PdfFreeAnnotations(PdfDocument*) {}
