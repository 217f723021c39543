#include "engine/text_state.h"

// Nothing to do until this concern is built.
void PdfResetTextState(PdfDocument*) {}
void PdfEndText(PdfDocument*) {}
