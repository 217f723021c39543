// A resource configuration file of any content, and the same bytes as an
// encoding file it could name.
#include <stdlib.h>

#include "engine/pdf.h"
#include "fonts/resource_file.h"
#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInputFile file(data, size);
    if (!file.ok()) return 0;
    ::setenv(" ", file.path().c_str(), 1);
    PdfDocument* document = PdfCreateDocument(nullptr);
    if (document == nullptr) return 0;
    PdfLookupResource(document, "FontAFM", "Helvetica", 1);
    PdfLoadEncodingFile(document, file.path().c_str(), "fuzz");
    PdfDestroyDocument(document);
    return 0;
}
