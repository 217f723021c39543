#include <gtest/gtest.h>

#include "engine_test_util.h"
#include "support/file_size_limit.h"
#include "support/run_command.h"

namespace {

// A full disk: every page flush fails, and ending reports the failure.
TEST(OutputFailure, FullDeviceIsAFailure) {
    PdfDocument* document = PdfCreateDocument("/dev/full");
    ASSERT_NE(document, nullptr);
    tess::test::AddSamplePages(document, 2);
    EXPECT_TRUE(document->output.failed);
    EXPECT_EQ(document->diagnostics.lastClass, kPdfErrFile);
    EXPECT_EQ(PdfEndDocument(document), 0);
    EXPECT_TRUE(tess::platform::PathExists("/dev/full")) << "a device is never removed";
}

struct ShortWriter {
    static inline int64_t allowed = 0;
    static inline int calls = 0;
    static int64_t Write(PdfDocument*, const void*, size_t count) {
        ++calls;
        int64_t n = std::min<int64_t>(allowed, static_cast<int64_t>(count));
        allowed -= n;
        return n;
    }
};

// A short write is class 2; the error is sticky and nothing is written after it.
TEST(OutputFailure, ShortWriteIsStickyAndFailsTheEnd) {
    PdfDocument* document = tess::test::NewBufferDocument();
    ShortWriter::allowed = 100;
    ShortWriter::calls = 0;
    document->writeProc = ShortWriter::Write;
    ASSERT_EQ(PdfBeginPage(document, 100, 100), 1);
    PdfWriteString(document, tess::test::SampleContent(0));
    EXPECT_EQ(PdfEndPage(document), 0);
    EXPECT_EQ(document->diagnostics.lastClass, kPdfErrFile);
    EXPECT_EQ(ShortWriter::calls, 1);
    EXPECT_EQ(PdfBeginPage(document, 100, 100), 0) << "nothing more is accepted";
    PdfWriteString(document, "more");
    EXPECT_EQ(document->output.used, 0u);
    document->writeProc = nullptr;
    EXPECT_EQ(PdfEndDocument(document), 0);
    EXPECT_EQ(ShortWriter::calls, 1);
}

// A file that cannot grow (the process's file-size limit, like a full disk) is removed
// rather than left truncated.
TEST(OutputFailure, PartialNewFileIsRemoved) {
    tess::test::ScratchDir dir;
    std::string path = dir / "big.pdf";
    bool added = false;
    int ended = 0;
    {
        const tess::test::FileSizeLimit limit(3000);
        ASSERT_TRUE(limit.ok());
        PdfDocument* document = PdfCreateDocument(path.c_str());
        PdfSetCompressLevel(document, 0);
        added = tess::test::AddSamplePages(document, 60);
        ended = PdfEndDocument(document);
    }
    EXPECT_FALSE(added);
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(tess::platform::PathExists(path));
}

}  // namespace
