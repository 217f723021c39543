// What the engine keeps when it refuses something: a message that says what and
// why, read back with PdfGetErrorMessage, and the caller's handler used only for
// the record that cannot be made.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include "engine_test_util.h"
#include "support/hand_pdf.h"
#include "support/run_command.h"

namespace {

using tess::test::ScratchDir;
using tess::test::WriteFile;

TEST(ReportMessages, EachRefusalSaysWhatAndWhy) {
    ScratchDir dir;
    WriteFile(dir / "text.pdf", "not a PDF at all, just words");
    tess::test::HandPdf xrefStream = tess::test::OnePagePdf();
    std::string streamed = xrefStream.Build();
    // The section at startxref is a cross-reference stream object.
    const size_t table = streamed.rfind("\nxref\n") + 1;
    streamed.replace(table, 4, "9 0 obj\n<< /Type /XRef /Size 10 /W [1 2 1] >>\nstream\n");
    WriteFile(dir / "stream.pdf", streamed);
    WriteFile(dir / "v17.pdf", "%PDF-1.7\n" + std::string(100, ' '));
    // A whole file whose startxref is lost, gives no number, or points past its end.
    const std::string good = tess::test::OnePagePdf().Build();
    const size_t startxref = good.rfind("startxref");
    const size_t digits = good.find_first_of("0123456789", startxref);
    const size_t digitsEnd = good.find_first_not_of("0123456789", digits);
    auto startxrefAs = [&](const std::string& keyword, const std::string& number) {
        return good.substr(0, startxref) + keyword +
               good.substr(startxref + 9, digits - startxref - 9) + number + good.substr(digitsEnd);
    };
    WriteFile(dir / "no-startxref.pdf",
              startxrefAs("startxxef", good.substr(digits, digitsEnd - digits)));
    WriteFile(dir / "no-offset.pdf", startxrefAs("startxref", ""));
    const std::string past = startxrefAs("startxref", "99999999");
    WriteFile(dir / "past.pdf", past);
    struct Row {
        const char* name;
        std::function<void(PdfDocument*)> act;
        std::string message;  // kept exactly
        int errorClass;
    };
    const Row rows[] = {
        {"output cannot be created",
         [&](PdfDocument* d) { PdfOpenOutputFile(d, (dir / "none/x.pdf").c_str()); },
         std::string("cannot create: ") + std::strerror(ENOENT), kPdfErrFile},
        {"existing file missing",
         [&](PdfDocument* d) { PdfAttachAppend(d, (dir / "none.pdf").c_str()); },
         std::string("cannot open: ") + std::strerror(ENOENT), kPdfErrFile},
        {"not a PDF", [&](PdfDocument* d) { PdfAttachAppend(d, (dir / "text.pdf").c_str()); },
         "not a PDF file: it does not begin with %PDF-", kPdfErrState},
        {"not a PDF to append to",
         [&](PdfDocument* d) { PdfAttachAppend(d, (dir / "v17.pdf").c_str()); },
         "not a PDF 1.2 to 1.4 file: pages are appended to those only", kPdfErrState},
        {"not a PDF to read",
         [&](PdfDocument* d) { PdfAttachRead(d, (dir / "v17.pdf").c_str(), nullptr); },
         "not a PDF 1.1 to 1.6 file", kPdfErrState},
        {"no startxref",
         [&](PdfDocument* d) { PdfAttachAppend(d, (dir / "no-startxref.pdf").c_str()); },
         "not a whole PDF file: no startxref at its end", kPdfErrFile},
        {"startxref without its offset",
         [&](PdfDocument* d) { PdfAttachAppend(d, (dir / "no-offset.pdf").c_str()); },
         "damaged: its startxref gives no offset", kPdfErrFile},
        {"startxref past the end",
         [&](PdfDocument* d) { PdfAttachAppend(d, (dir / "past.pdf").c_str()); },
         "damaged: its startxref points past its end (to byte 99999999 of a file of " +
             std::to_string(past.size()) + " bytes)",
         kPdfErrFile},
        {"cross-reference stream",
         [&](PdfDocument* d) { PdfAttachAppend(d, (dir / "stream.pdf").c_str()); },
         "has cross-reference streams: only classic cross-reference tables are read", kPdfErrFile},
        {"compression level", [](PdfDocument* d) { PdfSetCompressLevel(d, 12); },
         "compression level 12 refused: 0 to 9", kPdfErrArgument},
        {"page size",
         [](PdfDocument* d) {
             PdfOpenOutputFile(d, nullptr);
             PdfBeginPage(d, 0, 100);
         },
         "page size 0.000000x100.000000 refused: both sides must be above 0", kPdfErrArgument},
        {"restore without save",
         [](PdfDocument* d) {
             PdfOpenOutputFile(d, nullptr);
             PdfBeginPage(d, 100, 100);
             PdfRestore(d);
             PdfEndPage(d);
         },
         "restore without a matching save", kPdfErrState},
        {"bookmark before any page",
         [](PdfDocument* d) {
             PdfOpenOutputFile(d, nullptr);
             PdfAddBookmark(d, "x", 0, 1);
         },
         "bookmark refused: no page written or begun yet", kPdfErrState},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PdfDocument* document = PdfNewDocument();
        ASSERT_NE(document, nullptr);
        row.act(document);
        EXPECT_EQ(PdfGetErrorMessage(document), row.message);
        EXPECT_EQ(document->diagnostics.lastClass, row.errorClass);
        PdfDeleteDocument(document);
    }
}

// A classic file whose startxref does not lead to its table is damaged, and says
// so: it is not taken for a file of cross-reference streams, which only an object
// of /Type /XRef at startxref is.
TEST(ReportMessages, ADamagedTableIsNotTakenForCrossReferenceStreams) {
    ScratchDir dir;
    const std::string whole = tess::test::OnePagePdf().Build();
    const size_t table = whole.rfind("\nxref\n") + 1;
    const size_t startxref = whole.rfind("startxref\n") + 10;
    const std::string offset = std::to_string(table);
    const std::string damaged =
        "damaged: its cross-reference table, trailer or catalog cannot be read";
    const std::string streams =
        "has cross-reference streams: only classic cross-reference tables are read";
    auto replaced = [&](size_t at, size_t count, const std::string& with) {
        return std::string(whole).replace(at, count, with);
    };
    const struct {
        const char* name;
        std::string file;
        std::string message;
    } rows[] = {
        {"startxref a few bytes past the table",
         replaced(startxref, offset.size(), std::to_string(table + 7)), damaged},
        {"startxref at the page's object",
         replaced(startxref, offset.size(), std::to_string(whole.find("3 0 obj"))), damaged},
        {"the table's keyword damaged", replaced(table, 4, "xrex"), damaged},
        {"bytes inserted before the table", replaced(table, 0, "\n\n\n\n"), damaged},
        {"a cross-reference stream at startxref",
         replaced(table, 4, "9 0 obj\n<< /Type /XRef /Size 10 /W [1 2 1] >>\nstream\n"), streams},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = dir / "damaged.pdf";
        WriteFile(path, row.file);
        for (const bool append : {true, false}) {
            PdfDocument* document = PdfNewDocument();
            ASSERT_NE(document, nullptr);
            EXPECT_EQ(append ? PdfAttachAppend(document, path.c_str())
                             : PdfAttachRead(document, path.c_str(), nullptr),
                      -1);
            EXPECT_EQ(PdfGetErrorMessage(document), row.message);
            PdfDeleteDocument(document);
        }
    }
}

TEST(ReportMessages, AFullDiskKeepsTheSystemsReason) {
    PdfDocument* document = PdfCreateDocument("/dev/full");
    ASSERT_NE(document, nullptr);
    tess::test::AddSamplePages(document, 2);
    EXPECT_EQ(PdfGetErrorMessage(document), std::string("cannot write: ") + std::strerror(ENOSPC));
    EXPECT_EQ(PdfFinishDocument(document), 0);
    EXPECT_EQ(PdfGetErrorMessage(document), std::string("cannot write: ") + std::strerror(ENOSPC));
    PdfDeleteDocument(document);
}

std::string g_handled;
int g_handlerCalls = 0;
void Handler(PdfDocument*, int, const char* message) {
    ++g_handlerCalls;
    g_handled = message ? message : "";
}

// The handler hears of the record it could not get, with a message; reports on a
// live document stay on the document and never reach it.
TEST(ReportMessages, TheHandlerIsCalledOnlyForARecordThatCannotBeMade) {
    auto failing = [](PdfDocument*, size_t, const char*) -> void* { return nullptr; };
    EXPECT_EQ(PdfNewDocumentEx(Handler, failing, nullptr, PdfDefaultFree, 1), nullptr);
    EXPECT_EQ(g_handlerCalls, 1);
    EXPECT_EQ(g_handled, "out of memory: the document record cannot be allocated");
    PdfDocument* document = PdfNewDocumentEx(Handler, nullptr, nullptr, nullptr, 2);
    ASSERT_NE(document, nullptr);
    PdfSetCompressLevel(document, 12);
    EXPECT_EQ(g_handlerCalls, 1);
    EXPECT_STRNE(PdfGetErrorMessage(document), "");
    PdfDeleteDocument(document);
}

}  // namespace
