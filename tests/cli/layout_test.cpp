// The image box of a page under the margins and page size of the options, and
// the text watermark's size.
#include <gtest/gtest.h>

#include <climits>

#include "cli/decorations.h"
#include "cli/page_layout.h"

using namespace tess::cli;

TEST(CliImageBox, FixedPageFitsAndCentres) {
    CliOptions o;
    o.page_width = 595;
    o.page_height = 842;
    o.margin_top = o.margin_left = o.margin_right = o.margin_bottom = 36;
    tess::jobs::JobBox box;
    ASSERT_TRUE(CliImageBox(o, 595, 842, 1000, 500, box));
    EXPECT_EQ(box.x, 36);
    EXPECT_EQ(box.y, 290);
    EXPECT_EQ(box.width, 523);
    EXPECT_EQ(box.height, 261);
    o.stretch = true;
    ASSERT_TRUE(CliImageBox(o, 595, 842, 1000, 500, box));
    EXPECT_EQ(box.x, 36);
    EXPECT_EQ(box.y, 36);
    EXPECT_EQ(box.width, 523);
    EXPECT_EQ(box.height, 770);
}

TEST(CliImageBox, PageFromTheImageIsTheAreaInsideTheMargins) {
    CliOptions o;
    o.margin_top = 10;
    o.margin_left = 20;
    o.margin_right = 30;
    o.margin_bottom = 40;
    tess::jobs::JobBox box;
    ASSERT_TRUE(CliImageBox(o, 600, 800, 600, 800, box));
    EXPECT_EQ(box.x, 20);
    EXPECT_EQ(box.y, 10);
    EXPECT_EQ(box.width, 550);
    EXPECT_EQ(box.height, 750);
}

TEST(CliImageBox, NothingIsPlacedWithoutAreaOrImageSize) {
    CliOptions fixed;
    fixed.page_width = fixed.page_height = 100;
    CliOptions from_image;
    CliOptions huge_margins;
    huge_margins.margin_left = INT_MAX;
    huge_margins.margin_right = INT_MAX;
    tess::jobs::JobBox box;
    for (const CliOptions* o : {&fixed, &from_image}) {
        EXPECT_FALSE(CliImageBox(*o, 100, 100, 0, 50, box));  // size unknown: no division
        EXPECT_FALSE(CliImageBox(*o, 100, 100, 50, 0, box));
    }
    EXPECT_FALSE(CliImageBox(huge_margins, 100, 100, 10, 10, box));
}

TEST(CliTextWatermarkSize, FromThePageWidthUnlessGiven) {
    CliOptions o;
    EXPECT_EQ(CliTextWatermarkSize(o, 150), 6);
    EXPECT_EQ(CliTextWatermarkSize(o, 199), 6);
    EXPECT_EQ(CliTextWatermarkSize(o, 200), 12);
    EXPECT_EQ(CliTextWatermarkSize(o, 595), 30);
    o.text_watermark_size = 40;
    EXPECT_EQ(CliTextWatermarkSize(o, 150), 40);
}
