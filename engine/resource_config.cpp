#include "engine/resource_config.h"

#include "engine/document.h"

void PdfFreeResources(PdfDocument* document) {
    if (document == nullptr) return;
    document->resourceConfig = {};
}
