#include "engine/transition.h"

// Nothing to do until this concern is built.
void PdfResetTransition(PdfDocument*) {}
void PdfWriteTransition(PdfDocument*) {}
