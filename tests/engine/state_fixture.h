#pragma once
// One document with one open page, written to the test PDF folder; End() closes
// the page and the document and checks the file with outside tools.
#include <gtest/gtest.h>

#include <string>

#include "engine/document.h"
#include "engine/pdf.h"
#include "support/pdf_check.h"

namespace tess::test {

class OnePage {
  public:
    explicit OnePage(const std::string& name, float width = 200, float height = 200)
        : path(TestPdfPath(name)), doc(PdfCreateDocument(path.c_str())) {
        if (doc != nullptr) PdfBeginPage(doc, width, height);
    }
    ~OnePage() {
        if (doc != nullptr) PdfEndDocument(doc);
    }
    OnePage(const OnePage&) = delete;
    OnePage& operator=(const OnePage&) = delete;

    // Ends the page (when one is open) and the document; true when the file is
    // clean for qpdf and mutool.
    ::testing::AssertionResult End(const std::string& password = "") {
        if (engine::PdfCurrentScope(doc) & (kPdfScopePage | kPdfScopePath)) PdfEndPage(doc);
        const int ended = PdfEndDocument(doc);
        doc = nullptr;
        if (ended != 1) return ::testing::AssertionFailure() << "PdfEndDocument failed";
        return PdfIsClean(path, password);
    }

    // Bytes written since the document was opened (buffered or flushed).
    int64_t Position() const { return PdfOutputPosition(doc); }

    std::string path;
    PdfDocument* doc;
};

}  // namespace tess::test
