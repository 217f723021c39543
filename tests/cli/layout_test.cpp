// Page sizes, image boxes, the watermark grid and bookmark texts.
#include <gtest/gtest.h>

#include <climits>

#include "cli/decorations.h"
#include "cli/page_layout.h"

using namespace tess::cli;

TEST(CliPageSideFromPixels, ResolutionRoundingAndLimits) {
    struct Row {
        int pixels, dpi, side;
    };
    const Row rows[] = {
        {2480, 300, 595},    {3508, 300, 842}, {1000, 0, 1000},  {5, 0, 10},    {20000, 0, 14000},
        {INT_MAX, 1, 14000}, {0, 300, 10},     {2550, 300, 612}, {1, 1200, 10},
    };
    for (const auto& r : rows)
        EXPECT_EQ(CliPageSideFromPixels(r.pixels, r.dpi), r.side) << r.pixels << " @ " << r.dpi;
}

TEST(CliImageBox, FixedPageFitsAndCentres) {
    CliOptions o;
    o.page_width = 595;
    o.page_height = 842;
    o.margin_top = o.margin_left = o.margin_right = o.margin_bottom = 36;
    CliBox box;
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
    CliBox box;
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
    CliBox box;
    for (const CliOptions* o : {&fixed, &from_image}) {
        EXPECT_FALSE(CliImageBox(*o, 100, 100, 0, 50, box));  // size unknown: no division
        EXPECT_FALSE(CliImageBox(*o, 100, 100, 50, 0, box));
    }
    EXPECT_FALSE(CliImageBox(huge_margins, 100, 100, 10, 10, box));
    int bw = 0, bh = 0;
    EXPECT_FALSE(CliFitBox(0, 10, 5, 5, false, bw, bh));
    EXPECT_FALSE(CliFitBox(10, 10, 0, 0, false, bw, bh));
    // A 1 x 100000 pixel strip in a wide area would round its width to 0.
    EXPECT_FALSE(CliFitBox(500, 100, 1, 100000, false, bw, bh));
}

TEST(CliWatermarkPlace, NinePositionsOnA4) {
    struct Row {
        int position, x, y;
    };
    // A text 120 x 16 on a 595 x 842 page.
    const Row rows[] = {{0, 3, 3},     {1, 237, 3},   {2, 475, 3}, {3, 3, 413},
                        {4, 237, 413}, {5, 475, 413}, {6, 3, 826}, {7, 237, 826},
                        {8, 475, 826}, {9, 3, 3},     {-1, 3, 3}};
    for (const auto& r : rows) {
        CliPoint p = CliWatermarkPlace(r.position, 595, 842, 120, 16);
        EXPECT_EQ(p.x, r.x) << r.position;
        EXPECT_EQ(p.y, r.y) << r.position;
    }
    // Each half on its own: 594/2 - 121/2 = 297 - 60, where (594 - 121)/2 = 236.
    EXPECT_EQ(CliWatermarkPlace(4, 594, 842, 121, 16).x, 237);
}

TEST(CliTextWatermarkPlace, ATextWiderThanThePageStartsAtTheInset) {
    // Never 0: to ConvAddText a 0 keeps the text where it already is.
    for (int position = 0; position < 9; ++position) {
        CliPoint p = CliTextWatermarkPlace(position, 200, 100, 500, 300);
        EXPECT_EQ(p.x, 3) << position;
        EXPECT_EQ(p.y, 3) << position;
    }
    EXPECT_EQ(CliTextWatermarkPlace(2, 200, 100, 199, 10).x, 3);
    // Narrow texts keep their grid place, including the 3-point insets.
    CliPoint p = CliTextWatermarkPlace(8, 595, 842, 120, 16);
    EXPECT_EQ(p.x, 475);
    EXPECT_EQ(p.y, 826);
    EXPECT_EQ(CliTextWatermarkPlace(0, 595, 842, 120, 16).x, 3);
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

TEST(CliBookmarkText, Kinds) {
    struct Row {
        int kind;
        bool first_only;
        int j, n;
        const char* path;
        int counter;
        std::optional<std::string> text;
    };
    const Row rows[] = {
        {0, false, 0, 1, "/in/scan.tif", 0, std::nullopt},
        {1, false, 1, 3, "/in/scan.tif", 6, "7"},
        {1, true, 1, 3, "/in/scan.tif", 6, "7"},
        {2, false, 0, 1, "/in/scan.tif", 0, "scan"},
        {2, false, 1, 3, "/in/scan.tif", 0, "scan 2/3"},
        {2, true, 0, 3, "/in/scan.tif", 0, "scan"},
        {2, true, 2, 3, "/in/scan.tif", 0, std::nullopt},
        {2, false, 0, 1, "/in/a.b.tiff", 0, "a.b"},
        {3, false, 2, 5, "/in/scan.tif", 0, "scan.tif 3/5"},
        {4, false, 0, 1, "/in/x.y/scan.tif", 0, "/in/x.y/scan.tif"},
        {4, false, 0, 2, "/in/scan", 0, "/in/scan 1/2"},
    };
    for (const auto& r : rows) {
        CliOptions o;
        o.bookmark_kind = r.kind;
        o.bookmark_first_page_only = r.first_only;
        EXPECT_EQ(CliBookmarkText(o, r.j, r.n, r.path, r.counter), r.text)
            << r.kind << " " << r.path << " page " << r.j;
    }
}
