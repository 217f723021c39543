#include <gtest/gtest.h>

#include "support/pdf_check.h"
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
    ASSERT_EQ(RunCommand({"gs", "-q", "-sDEVICE=pdfwrite", "-o", dir / "good.pdf", "-c",
                          "showpage"})
                  .status,
              0);
    EXPECT_TRUE(PdfIsClean(dir / "good.pdf"));
    EXPECT_EQ(PdfPageCount(dir / "good.pdf"), 1);
}
