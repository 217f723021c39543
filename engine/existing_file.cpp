#include "engine/existing_file.h"

// Nothing to do until this concern is built.
void PdfResetExistingFile(PdfDocument*) {}
void PdfFreeExistingFile(PdfDocument*) {}
