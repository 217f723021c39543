#include <gtest/gtest.h>

#include "support/hand_pdf.h"
#include "support/pdf_check.h"
#include "support/qpdf_json.h"
#include "support/run_command.h"

using namespace tess::test;

TEST(RunCommand, CapturesBothStreamsAndStatus) {
    CommandResult r = RunCommand({"sh", "-c", "cat; echo oops >&2; exit 3"}, "hello");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "hello");
    EXPECT_EQ(r.err, "oops\n");
}

TEST(PdfIsClean, RejectsABrokenFileAndAcceptsAGoodOne) {
    ScratchDir dir;
    WriteFile(dir / "bad.pdf", "%PDF-1.4\ngarbage\n");
    EXPECT_FALSE(PdfIsClean(dir / "bad.pdf"));
    ASSERT_EQ(
        RunCommand({"gs", "-q", "-sDEVICE=pdfwrite", "-o", dir / "good.pdf", "-c", "showpage"})
            .status,
        0);
    EXPECT_TRUE(PdfIsClean(dir / "good.pdf"));
    EXPECT_EQ(PdfPageCount(dir / "good.pdf"), 1);
}

TEST(UnreferencedObjects, NamesOnlyWhatNothingReaches) {
    ScratchDir dir;
    HandPdf pdf = OnePagePdf();
    WriteFile(dir / "whole.pdf", pdf.Build());
    EXPECT_EQ(UnreferencedObjects(dir / "whole.pdf"), std::vector<std::string>{});
    // An image nothing draws, and a stream that only it names.
    pdf.objects.push_back(
        "<</Type/XObject/Subtype/Image/Width 1/Height 1/BitsPerComponent 8"
        "/ColorSpace/DeviceGray/Length 7 0 R>>stream\nx\nendstream");
    pdf.objects.push_back("1");
    WriteFile(dir / "left.pdf", pdf.Build());
    EXPECT_EQ(UnreferencedObjects(dir / "left.pdf"), (std::vector<std::string>{"6 0 R", "7 0 R"}));
}
