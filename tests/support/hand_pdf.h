#pragma once
// Small PDF files written byte by byte in the tests, so that each hostile or
// unusual form the reader meets can be made exactly.
#include <string>
#include <vector>

namespace tess::test {

struct HandPdf {
    std::string header = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    // Object n + 1 is "n+1 G obj <body> endobj"; G from `generations` (0 when short).
    std::vector<std::string> objects;
    std::vector<int> generations;
    // Extra trailer entries; "@XREF@" stands for the section's own offset.
    std::string trailer;
    bool writeSize = true;

    // The whole file: objects, one classic xref section, trailer, startxref.
    std::string Build() const;
};

// A valid one-page file: catalog 1, Pages 2, page 3, contents 4, Info 5.
HandPdf OnePagePdf();

}  // namespace tess::test
