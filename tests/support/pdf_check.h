#pragma once
#include <gtest/gtest.h>

#include <string>

namespace tess::test {

// Where a test keeps a PDF it writes: build/test-pdfs/<name>.pdf (the folder is made
// on demand and the file is overwritten on each run).
std::string TestPdfPath(const std::string& name);

// Judges a PDF with tools we did not write: `qpdf --check` must succeed with no
// WARNING, and `mutool draw` must render every page with nothing on standard error
// (except Debian's notice that mutool has no ICC support). A password, when given,
// is used to open the file and is kept beside it as NAME.pdf.password so that
// tools/check-pdfs can open it too.
::testing::AssertionResult PdfIsClean(const std::string& path, const std::string& password = "");

// Number of pages as qpdf counts them, or -1.
int PdfPageCount(const std::string& path, const std::string& password = "");

// `bytes` of a PDF (a whole file, or the part of it that stood before a later
// update), kept as build/test-pdfs/<name>.pdf and judged there: clean, as
// PdfIsClean says, with `pages` pages.
::testing::AssertionResult KeptPdfIsWhole(const std::string& bytes, const std::string& name,
                                          int pages);

}  // namespace tess::test
