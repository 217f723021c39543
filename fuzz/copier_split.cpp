// Splitting an arbitrary file on a copy of it: each of its first pages into an
// output of its own, then those pages again, last first and the first twice, into
// one output, so that references between copied pages are rewritten too. Whatever
// the file holds, the copy ends without a crash, the file is left as it was, and
// every output written is a whole PDF that the reader opens again with the pages
// that were copied into it.
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/copier.h"
#include "engine/pdf.h"
#include "fuzz_input_file.h"

namespace {

// Copies `pages` of `source` into a new file at `output` and checks that file;
// the pages the copier refused are left out of the count.
void CopyAndCheck(PdfDocument* source, const std::string& output,
                  const std::vector<int32_t>& pages) {
    PdfDocument* out = PdfCreateDocument(output.c_str());
    if (!out) return;
    int copied = 0;
    bool failed =
        PdfBeginPageCopy(out, source, pages.data(), static_cast<int32_t>(pages.size())) != 1;
    for (int result; !failed && (result = PdfCopyNextPage(out)) != 0;)
        if (result == 1) ++copied;
    failed = failed || PdfPageCopiesLeft(out) != 0;
    PdfEndPageCopy(out);
    if (failed || copied == 0) {
        PdfDeleteDocument(out);
        ::unlink(output.c_str());
        return;
    }
    if (PdfEndDocument(out) == 1) {
        int result = 0;
        PdfDocument* again = PdfOpenRead(output.c_str(), nullptr, &result);
        if (!again || PdfExistingPageCount(again) != copied) __builtin_trap();
        PdfDeleteDocument(again);
    }
    ::unlink(output.c_str());
}

}  // namespace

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
    std::vector<int32_t> together;
    for (int32_t page = 1; page <= pages && page <= 4; ++page) {
        CopyAndCheck(source, output, {page});
        together.insert(together.begin(), page);
    }
    if (!together.empty()) {
        together.push_back(together.back());
        CopyAndCheck(source, output, together);
    }
    if (source) PdfDeleteDocument(source);
    ::rmdir(folder);
    if (FuzzReadFile(file.path()) != std::string(reinterpret_cast<const char*>(data), size))
        __builtin_trap();
    return 0;
}
