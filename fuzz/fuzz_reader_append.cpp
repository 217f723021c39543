// Appending a page to an arbitrary file: whatever happens, the file afterwards
// begins with every byte it had (or, when the open was refused, is unchanged).
#include <cstring>
#include <string>

#include "engine/pdf.h"
#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInputFile file(data, size);
    if (!file.ok()) return 0;
    const std::string before(reinterpret_cast<const char*>(data), size);
    PdfDocument* document = PdfOpenAppend(file.path().c_str());
    if (document) {
        PdfBeginPage(document, 100, 50);
        PdfSetColor(document, "fill", "rgb", 1, 0, 0, 0);
        PdfMoveTo(document, 10, 10);
        PdfLineTo(document, 90, 40);
        PdfStroke(document);
        PdfEndPage(document);
        PdfEndDocument(document);
    }
    const std::string after = FuzzReadFile(file.path());
    if (document ? after.compare(0, before.size(), before) != 0 || after.size() < before.size()
                 : after != before)
        __builtin_trap();
    return 0;
}
