// Memory running out inside the engine and the Conversion API: every public entry
// point answers its failure result instead of letting the exception out, and the
// reason is kept. This program replaces the global allocation functions.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "api/conv.h"
#include "api/entry_guard.h"
#include "api/fixtures.h"
#include "engine/pdf.h"
#include "engine/pdf_images.h"
#include "support/allocation_limit.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

namespace {

using namespace tess::test;

// Every request of more than a byte fails.
constexpr std::size_t kNothing = 1;
// Too long to be kept without allocating.
constexpr const char* kLongText = "a bookmark title far too long to fit in place";

TEST(EntryGuard, ConversionApiAnswersFailureWhenMemoryRunsOut) {
    ScratchDir dir;
    const std::string tif = dir / "page.tif";
    ASSERT_TRUE(WriteTiff(tif, {TiffPage{}}));
    const std::string pdf = TestPdfPath("entry_guard_api");
    const int h = ConvCreateDocument(pdf.c_str());
    ASSERT_GT(h, 0);
    std::string path = tif;
    const std::string other = (dir / "other.pdf");
    struct Case {
        const char* name;
        std::function<int()> call;
        int failure;
    } cases[] = {
        {"create", [&] { return ConvCreateDocument(other.c_str()); }, 0},
        {"add image", [&] { return ConvAddImageFile(h, tif.c_str()); }, 0},
        {"set param", [&] { return ConvSetParam(h, CONV_BOOKMARK, 0, 0, kLongText, nullptr); }, 0},
        {"page count",
         [&] { return ConvGetInfo(0, CONV_INFO_PAGE_COUNT, 0, 0, path.data(), nullptr); }, 0},
        {"detect", [&] { return ConvDetectImageFormat(tif.c_str()); }, CONV_FORMAT_UNKNOWN},
    };
    for (const Case& c : cases) {
        tess::api::ConvRecordFailure("");
        int result = 12345;
        {
            AllocationLimit limit(kNothing);
            result = c.call();
        }
        EXPECT_EQ(result, c.failure) << c.name;
        EXPECT_EQ(tess::api::ConvLastFailure(), "out of memory") << c.name;
    }
    // With memory back the document is still whole.
    ASSERT_EQ(ConvAddImageFile(h, tif.c_str()), 1);
    ASSERT_EQ(ConvCloseDocument(h), 1);
    EXPECT_TRUE(PdfIsClean(pdf));
}

TEST(EntryGuard, EngineAnswersFailureAndKeepsTheReason) {
    {
        AllocationLimit limit(kNothing);
        EXPECT_EQ(PdfNewDocument(), nullptr);
    }
    PdfDocument* document = PdfNewDocument();
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(PdfOpenOutputFile(document, nullptr), 1);
    int began = 1;
    {
        AllocationLimit limit(kNothing);
        began = PdfBeginPage(document, 200, 200);
    }
    EXPECT_EQ(began, 0);
    EXPECT_STREQ(PdfGetErrorMessage(document), "out of memory");
    // Reports made by the engine itself keep their text too.
    EXPECT_EQ(PdfBeginPage(document, -5, 200), 0);
    EXPECT_STREQ(PdfGetErrorMessage(document),
                 "page size -5.000000x200.000000 refused: both sides must be above 0");
    PdfDeleteDocument(document);
}

}  // namespace
