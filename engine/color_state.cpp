#include "engine/color_state.h"

// Nothing to do until this concern is built.
void PdfResetColorState(PdfDocument*) {}
void PdfResetColorSpaces(PdfDocument*) {}
void PdfFreeColorSpaces(PdfDocument*) {}
void PdfWriteColorSpaceResources(PdfDocument*) {}
void PdfWriteColorSpaces(PdfDocument*) {}
