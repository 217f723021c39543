// Who opened a page decides who ends it, and every way a page ends adds the pending
// bookmark to that page: code 109, an image that opened its own page, a line, close.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api/api_test_util.h"
#include "api/conv.h"
#include "api/fixtures.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

namespace {

using namespace tess::test;

// Steps, one letter each: P opens a 300 x 200 page (code 109), E ends it (109 with
// 0, 0), I adds a 40 x 30 image, L draws a line, and a digit sets the bookmark "Bn".
struct KindCase {
    const char* name;
    const char* steps;
    int pages;
    std::vector<std::string> titles;
    std::vector<int> imagesPerPage;
};

TEST(PageKinds, EveryPageEndCarriesItsPendingBookmark) {
    const KindCase cases[] = {
        // An image with no page open makes its own page and ends it at once.
        {"image_alone", "1I2I", 2, {"B1", "B2"}, {1, 1}},
        // A page opened by the caller stays open for its images until code 109.
        {"caller_page", "P1IIE", 1, {"B1"}, {2}},
        // A new page ends the caller's open page first.
        {"caller_pages", "P1IP2I", 2, {"B1", "B2"}, {1, 1}},
        // A line opens a page that images are drawn into, ended by close.
        {"line_page", "L1I", 1, {"B1"}, {1}},
        // ... or by code 109 opening the next page.
        {"line_then_caller", "1LIP2", 2, {"B1", "B2"}, {1, 0}},
        // An image page is over before the line, which opens a page of its own.
        {"image_then_line", "1I2L", 2, {"B1", "B2"}, {1, 0}},
        // Ending with no page open ends nothing: the bookmark waits for the next page.
        {"end_without_page", "1EI", 1, {"B1"}, {1}},
    };
    ScratchDir dir;
    TiffPage fax;
    fax.width = 40;
    fax.height = 30;
    fax.compression = 4;
    const std::string tif = dir / "fax.tif";
    ASSERT_TRUE(WriteTiff(tif, {fax}));
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string pdf = TestPdfPath(std::string("api_kinds_") + c.name);
        int h = ConvCreateDocument(pdf.c_str());
        ASSERT_GT(h, 0);
        for (const char* s = c.steps; *s; ++s) {
            int r = 0;
            switch (*s) {
                case 'P':
                    r = ConvSetParam(h, CONV_PAGE, 300, 200, nullptr, nullptr);
                    break;
                case 'E':
                    r = ConvSetParam(h, CONV_PAGE, 0, 0, nullptr, nullptr);
                    break;
                case 'I':
                    r = ConvAddImageFile(h, tif.c_str());
                    break;
                case 'L':
                    r = ConvAddLine(h, 10, 10, 100, 10, 2, 0);
                    break;
                default: {
                    std::string title = std::string("B") + *s;
                    r = ConvSetParam(h, CONV_BOOKMARK, 0, 0, title.c_str(), nullptr);
                }
            }
            EXPECT_EQ(r, 1) << "step " << *s;
        }
        ASSERT_EQ(ConvCloseDocument(h), 1);
        ASSERT_TRUE(PdfIsClean(pdf));
        EXPECT_EQ(PdfPageCount(pdf), c.pages);
        EXPECT_EQ(OutlineTitles(pdf), c.titles);
        std::vector<int> perPage(static_cast<size_t>(c.pages), 0);
        for (const ListedImage& img : ListImages(pdf))
            if (img.page >= 1 && img.page <= c.pages) ++perPage[static_cast<size_t>(img.page - 1)];
        EXPECT_EQ(perPage, c.imagesPerPage);
    }
}

}  // namespace
