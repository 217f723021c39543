// Page geometry of the dialog jobs: paper sizes, the N-up grid, the fit of an
// image into its cell and the border lines.
#include <gtest/gtest.h>

#include "jobs/page_layout.h"

namespace tess::jobs {
namespace {

TEST(JobLayout, PaperSizes) {
    struct Case {
        int page_size, custom_w, custom_h, w, h;
    };
    const Case cases[] = {
        {1, 0, 0, 842, 1191},
        {2, 0, 0, 595, 842},
        {3, 0, 0, 420, 595},
        {4, 0, 0, 403, 729},
        {5, 0, 0, 612, 792},
        {6, 0, 0, 612, 1008},
        {7, 300, 400, 300, 400},
        {7, 0, 400, 612, 792},
        // Custom sides are held to what the page-size code accepts.
        {7, 5, 20000, 10, 14399},
    };
    for (const auto& c : cases) {
        auto paper = JobPaperSize(c.page_size, c.custom_w, c.custom_h);
        ASSERT_TRUE(paper) << c.page_size;
        EXPECT_EQ(paper->width, c.w) << c.page_size;
        EXPECT_EQ(paper->height, c.h) << c.page_size;
    }
    EXPECT_FALSE(JobPaperSize(0, 0, 0));
    EXPECT_FALSE(JobPaperSize(8, 0, 0));
}

// A4 without margins, four 1000 x 1000 images: cells 297 x 421, boxes 297 x 297
// centred in them.
TEST(JobLayout, FourPerPageCells) {
    struct Case {
        int order, k, x, y;
    };
    const Case cases[] = {
        {0, 0, 0, 62}, {0, 1, 297, 62}, {0, 2, 0, 483},  {0, 3, 297, 483},
        {1, 0, 0, 62}, {1, 1, 0, 483},  {1, 2, 297, 62}, {1, 3, 297, 483},
    };
    auto content = JobContentBox(595, 842, 0, 0, 0, 0);
    ASSERT_TRUE(content);
    for (const auto& c : cases) {
        JobGrid grid = JobGridFor(4, c.order);
        JobBox cell = JobCellBox(grid, *content, c.k);
        EXPECT_EQ(cell.width, 297);
        EXPECT_EQ(cell.height, 421);
        auto box = JobPlaceInCell(cell, 1000, 1000, false);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->x, c.x) << c.order << " " << c.k;
        EXPECT_EQ(box->y, c.y) << c.order << " " << c.k;
        EXPECT_EQ(box->width, 297);
        EXPECT_EQ(box->height, 297);
    }
}

TEST(JobLayout, GridShapes) {
    struct Case {
        int layout, order, columns, rows;
    };
    const Case cases[] = {
        {1, 0, 1, 1},
        {2, 0, 2, 1},
        {2, 1, 1, 2},
        {4, 0, 2, 2},
        {6, 0, 3, 2},
        {6, 1, 2, 3},
        {9, 1, 3, 3},
        {16, 0, 4, 4},
        // Anything else is one per page: no division by zero, no empty grid.
        {0, 0, 1, 1},
        {3, 0, 1, 1},
        {-4, 1, 1, 1},
    };
    for (const auto& c : cases) {
        JobGrid g = JobGridFor(c.layout, c.order);
        EXPECT_EQ(g.columns, c.columns) << c.layout;
        EXPECT_EQ(g.rows, c.rows) << c.layout;
        EXPECT_EQ(g.layout, g.columns * g.rows) << c.layout;
    }
    // Layout 6 across Letter with 36-point margins: cells 180 x 360.
    auto content = JobContentBox(612, 792, 36, 36, 36, 36);
    JobBox cell = JobCellBox(JobGridFor(6, 0), *content, 5);
    EXPECT_EQ(cell.width, 180);
    EXPECT_EQ(cell.height, 360);
    EXPECT_EQ(cell.x, 36 + 2 * 180);
    EXPECT_EQ(cell.y, 36 + 360);
}

TEST(JobLayout, MarginsThatLeaveNoContentAreRefused) {
    EXPECT_FALSE(JobContentBox(595, 842, 0, 300, 295, 0));
    EXPECT_FALSE(JobContentBox(595, 842, 421, 0, 0, 421));
    EXPECT_FALSE(JobContentBox(595, 842, -1, 0, 0, 0));
    EXPECT_FALSE(JobContentBox(595, 842, 0, 2147483647, 2147483647, 0));
    EXPECT_TRUE(JobContentBox(595, 842, 0, 300, 294, 0));
}

TEST(JobLayout, SixteenWithBorderOnA4) {
    auto content = JobContentBox(595, 842, 20, 20, 20, 20);
    auto lines = JobBorderLines(JobGridFor(16, 0), *content);
    ASSERT_EQ(lines.size(), 4u + 6u);
    EXPECT_EQ(JobBorderWidth(595), 2);
    // The frame first: top, left, bottom, right.
    EXPECT_EQ(lines[0].x1, 20);
    EXPECT_EQ(lines[0].x2, 575);
    EXPECT_EQ(lines[2].y1, 822);
    // Then a vertical and a horizontal divider at each quarter.
    EXPECT_EQ(lines[4].x1, 20 + 555 / 4);
    EXPECT_EQ(lines[4].y1, 20);
    EXPECT_EQ(lines[4].y2, 822);
    EXPECT_EQ(lines[5].y1, 20 + 802 / 4);
    EXPECT_TRUE(JobBorderLines(JobGridFor(1, 0), *content).empty());
}

TEST(JobLayout, SidesFromPixels) {
    struct Case {
        int pixels, dpi;
        JobSideLimits limits;
        int side;
    };
    const Case cases[] = {
        {2480, 300, kJobDialogSides, 595},
        {1, 0, kJobDialogSides, 10},
        {100000, 0, kJobDialogSides, 14399},
        {100000, 0, kJobCliSides, 14000},
        {2147483647, 1, kJobDialogSides, 14399},
        // Resolution, rounding and the command line's limits.
        {2480, 300, kJobCliSides, 595},
        {3508, 300, kJobCliSides, 842},
        {1000, 0, kJobCliSides, 1000},
        {5, 0, kJobCliSides, 10},
        {20000, 0, kJobCliSides, 14000},
        {2147483647, 1, kJobCliSides, 14000},
        {0, 300, kJobCliSides, 10},
        {2550, 300, kJobCliSides, 612},
        {1, 1200, kJobCliSides, 10},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JobPageSideFromPixels(c.pixels, c.dpi, c.limits), c.side)
            << c.pixels << " @ " << c.dpi << " max " << c.limits.max;
    }
}

TEST(JobLayout, FitBoxPlacesNothingWithoutAreaOrImageSize) {
    int bw = 0, bh = 0;
    EXPECT_FALSE(JobFitBox(0, 10, 5, 5, false, bw, bh));
    EXPECT_FALSE(JobFitBox(10, 10, 0, 0, false, bw, bh));
    // A 1 x 100000 pixel strip in a wide area would round its width to 0.
    EXPECT_FALSE(JobFitBox(500, 100, 1, 100000, false, bw, bh));
}

// A side held to a limit takes the other with it by one factor; a side that
// factor would put beyond the other limit is still held.
TEST(JobLayout, PageSizeKeepsTheImagesProportions) {
    struct Case {
        int pw, ph, xdpi, ydpi;
        JobSideLimits limits;
        int w, h;
    };
    const Case cases[] = {
        {2480, 3508, 300, 300, kJobCliSides, 595, 842},
        {20000, 400, 0, 0, kJobCliSides, 14000, 280},
        {400, 20000, 0, 0, kJobDialogSides, 288, 14399},
        {20000, 400, 72, 72, kJobDialogSides, 14399, 288},
        {5, 1000, 0, 0, kJobCliSides, 10, 2000},
        {1, 1, 0, 0, kJobCliSides, 10, 10},
        {1, 100000, 0, 0, kJobCliSides, 10, 14000},
        {2147483647, 1, 1, 1, kJobDialogSides, 14399, 10},
        {0, 0, 0, 0, kJobCliSides, 10, 10},
    };
    for (const auto& c : cases) {
        JobBox page = JobPageSizeFromPixels(c.pw, c.ph, c.xdpi, c.ydpi, c.limits);
        EXPECT_EQ(page.width, c.w) << c.pw << " x " << c.ph;
        EXPECT_EQ(page.height, c.h) << c.pw << " x " << c.ph;
    }
}

}  // namespace
}  // namespace tess::jobs
