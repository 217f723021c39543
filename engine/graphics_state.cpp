#include "engine/graphics_state.h"

// Nothing to do until this concern is built.
void PdfResetGStateLevel(PdfDocument*) {}
