// Opening an arbitrary file read-only: the cross-reference chain, trailers,
// security and information dictionaries and the page tree.
#include "engine/pdf.h"
#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInputFile file(data, size);
    if (!file.ok()) return 0;
    int result = 0;
    PdfDocument* document = PdfOpenRead(file.path().c_str(), nullptr, &result);
    if (document) PdfEndDocument(document);
    PdfIsEncryptedFile(file.path().c_str());
    return 0;
}
