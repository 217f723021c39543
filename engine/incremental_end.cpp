#include "engine/existing_file.h"

// Nothing to do until this concern is built.
void PdfWriteAppendEnd(PdfDocument*) {}
void PdfWriteUpdateEnd(PdfDocument*) {}
