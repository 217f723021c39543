#include "engine/resource_config.h"

// Nothing to do until this concern is built.
void PdfFreeResourceConfig(PdfDocument*) {}
