// ConvGetLastFailure: the reason of the last create, append, close or file query
// that failed, as a caller reads it, and nothing once such a call succeeds.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include "api/conv.h"
#include "fixtures.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

using tess::test::ScratchDir;
using tess::test::WriteFile;

namespace {

std::string Failure() {
    return ConvGetLastFailure();
}

int PageCount(const std::string& path, const char* page = nullptr) {
    std::string s = path;
    return ConvGetInfo(0, page ? CONV_INFO_IMAGE_SIZE : CONV_INFO_PAGE_COUNT, 0, 0, s.data(), page);
}

TEST(LastFailure, EachFailedCallSaysWhyAndASuccessClearsIt) {
    ScratchDir dir;
    WriteFile(dir / "words.pdf", "no PDF");
    WriteFile(dir / "words.tif", "no image");
    const std::string tif = dir / "one.tif";
    ASSERT_TRUE(tess::test::WriteTiff(tif, {tess::test::TiffPage{}}));
    const std::string busy = tess::test::TestPdfPath("api_last_failure_busy");
    const int open = ConvCreateDocument(busy.c_str());
    ASSERT_GT(open, 0);
    const std::string enoent = std::strerror(ENOENT);
    struct Row {
        const char* name;
        std::function<int()> call;
        std::string reason;
    };
    const Row rows[] = {
        {"create in a missing folder",
         [&] { return ConvCreateDocument((dir / "none/x.pdf").c_str()); },
         "cannot create: " + enoent},
        {"create over an open document's output", [&] { return ConvCreateDocument(busy.c_str()); },
         "already the output of an open document"},
        {"append to a missing file",
         [&] { return ConvOpenDocumentForAppend((dir / "none.pdf").c_str()); },
         "cannot open: " + enoent},
        {"append to what is no PDF",
         [&] { return ConvOpenDocumentForAppend((dir / "words.pdf").c_str()); },
         "not a PDF 1.2 to 1.4 file: pages are appended to those only"},
        {"pages of a missing file", [&] { return PageCount(dir / "none.tif"); }, enoent},
        {"pages of what is no image", [&] { return PageCount(dir / "words.tif"); },
         "not an image file this program reads"},
        {"a page beyond the file", [&] { return PageCount(tif, "5"); }, "no page 5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_LE(row.call(), 0);
        EXPECT_EQ(Failure(), row.reason);
        // The next call that succeeds leaves no reason behind.
        EXPECT_EQ(PageCount(tif), 1);
        EXPECT_EQ(Failure(), "");
    }

    // A file that cannot be written whole: the close says why.
    const int full = ConvCreateDocument("/dev/full");
    ASSERT_GT(full, 0);
    ASSERT_EQ(ConvAddImageFile(full, tif.c_str()), 1);
    EXPECT_EQ(ConvCloseDocument(full), 0);
    EXPECT_EQ(Failure(), std::string("cannot write: ") + std::strerror(ENOSPC));
    ASSERT_EQ(ConvAddImageFile(open, tif.c_str()), 1);
    EXPECT_EQ(ConvCloseDocument(open), 1);
    EXPECT_EQ(Failure(), "");
    EXPECT_TRUE(tess::test::PdfIsClean(busy));
}

}  // namespace
