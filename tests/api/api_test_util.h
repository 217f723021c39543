#pragma once
// Small helpers shared by the Conversion API tests.
#include <cstdint>
#include <string>
#include <vector>

#include "api/conv.h"

namespace tess::test {

// The address form that ConvGetInfo takes for an output.
inline intptr_t Out(int& v) {
    return reinterpret_cast<intptr_t>(&v);
}

// The PDF with every stream decompressed, as text (qpdf --qdf).
std::string QdfText(const std::string& pdf, const std::string& password = "");

// A value of `pdfinfo` (UTF-8), or "" when the key is absent.
std::string PdfInfoValue(const std::string& pdf, const std::string& key);

// What a pikepdf script prints about page `page` (1-based) of a file: the script
// finds the open file as `p` and the page's 0-based index as `i`. The script's
// failure is reported.
std::string PikepdfPageFacts(const std::string& script, const std::string& pdf, int page);

// Titles of the outline's top level, decoded to UTF-8 (qpdf --json).
std::vector<std::string> OutlineTitles(const std::string& pdf);

// MediaBox width and height of page `page` (1-based) as pdfinfo reports them.
bool PageSize(const std::string& pdf, int page, double& width, double& height);

// Read system calls made by this process so far (the kernel's own count); reading
// the count is one of them. -1 when the kernel does not say.
int64_t ReadCalls();

}  // namespace tess::test
