// Splitting an arbitrary file, one page per output, on a copy of it: whatever the
// file holds, the split ends without a crash, the copy is left as it was, and
// every output it writes is a whole PDF that the reader opens again with one page.
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "engine/copier.h"
#include "engine/pdf.h"
#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInputFile file(data, size);
    if (!file.ok()) return 0;
    char folder[] = "/tmp/tessaline-fuzz-split-XXXXXX";
    if (!::mkdtemp(folder)) return 0;
    const std::string output = std::string(folder) + "/page.pdf";
    int result = 0;
    PdfDocument* source = PdfOpenRead(file.path().c_str(), nullptr, &result);
    const int pages = source ? PdfExistingPageCount(source) : 0;
    // A few pages are enough: each is split the same way.
    for (int32_t page = 1; page <= pages && page <= 4; ++page) {
        PdfDocument* out = PdfCreateDocument(output.c_str());
        if (!out) break;
        bool copied = PdfBeginPageCopy(out, source, &page, 1) == 1 && PdfCopyNextPage(out) == 1;
        PdfEndPageCopy(out);
        if (!copied) {
            PdfDeleteDocument(out);
            continue;
        }
        if (PdfEndDocument(out) != 1) continue;
        PdfDocument* again = PdfOpenRead(output.c_str(), nullptr, &result);
        if (!again || PdfExistingPageCount(again) != 1) __builtin_trap();
        PdfDeleteDocument(again);
        ::unlink(output.c_str());
    }
    if (source) PdfDeleteDocument(source);
    ::rmdir(folder);
    if (FuzzReadFile(file.path()) != std::string(reinterpret_cast<const char*>(data), size))
        __builtin_trap();
    return 0;
}
