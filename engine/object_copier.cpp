#include "engine/object_copier.h"

// Nothing to do until this concern is built.
void PdfResetObjectCopier(PdfDocument*) {}
void PdfFreeObjectCopier(PdfDocument*) {}
