// Header and footer macros, their places and the watermarks', and bookmark texts.
#include <gtest/gtest.h>

#include "job_test_util.h"
#include "jobs/decorations.h"

namespace tess::jobs {
namespace {

TEST(JobMacros, ExpandInOnePass) {
    ConvertSettings s;
    s.title = "Report %Title% %Author%";  // a value holding macros stays as it is
    s.author = "Ann";
    s.subject = "Sub";
    s.keywords = "k1";
    const platform::LocalTime t = test::At(2014, 9, 5, 9, 5, 7);
    struct Case {
        const char* text;
        const char* expanded;
    };
    const Case cases[] = {
        {"%Title%", "Report %Title% %Author%"},
        {"%Author%/%Subject%/%Keywordes%", "Ann/Sub/k1"},
        {"%LocalDate(YY-MM-DD)% %LocalTime%", "2014-09-05 09:05:07"},
        {"%LocalDate(DD-MM-YY)%", "05-09-2014"},
        {"100% %title% %Creator%", "100% %title% %Creator%"},
        {"%%Title%%", "%Report %Title% %Author%%"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(JobExpandMacros(c.text, s, t), c.expanded) << c.text;
}

TEST(JobMacros, DateIsTakenInUtc) {
    // 15 September 23:30 UTC is already the 16th two hours east of Greenwich.
    platform::LocalTime utc = platform::ToUtc(test::At(2014, 9, 16, 1, 30, 0, 120));
    EXPECT_EQ(JobExpandMacros("%LocalDate(YY-MM-DD)% %LocalTime%", {}, utc), "2014-09-15 23:30:00");
    // West of Greenwich across a year's end.
    utc = platform::ToUtc(test::At(2014, 12, 31, 22, 0, 0, -300));
    EXPECT_EQ(JobExpandMacros("%LocalDate(DD-MM-YY)%", {}, utc), "01-01-2015");
}

TEST(JobPlaces, HeaderFooterAndWatermark) {
    struct Case {
        bool top;
        int align, w, h, tw, th, x, y;
    };
    const Case cases[] = {
        {true, 0, 612, 792, 100, 20, 3, 3},
        {true, 1, 612, 792, 100, 20, 256, 3},
        {true, 2, 612, 792, 100, 20, 512, 3},
        {false, 2, 612, 792, 100, 20, 512, 772},
        // Wider than the page: held at the left inset, never off the page.
        {true, 1, 612, 792, 900, 20, 3, 3},
        {false, 2, 612, 792, 900, 20, 3, 772},
    };
    for (const auto& c : cases) {
        JobPoint p = JobHeaderFooterPlace(c.top, c.align, c.w, c.h, c.tw, c.th);
        EXPECT_EQ(p.x, c.x) << c.align << " " << c.tw;
        EXPECT_EQ(p.y, c.y) << c.align << " " << c.tw;
    }
    // A text of 200 x 40 at position 7 of Letter starts at (206, 752).
    JobPoint p = JobTextWatermarkPlace(7, 612, 792, 200, 40);
    EXPECT_EQ(p.x, 206);
    EXPECT_EQ(p.y, 752);
    EXPECT_EQ(JobAutoTextSize(595), 30);
    EXPECT_EQ(JobAutoTextSize(50), 6);
}

TEST(JobPlaces, NinePositionsOnA4) {
    struct Row {
        int position, x, y;
    };
    // A text 120 x 16 on a 595 x 842 page.
    const Row rows[] = {{0, 3, 3},     {1, 237, 3},   {2, 475, 3}, {3, 3, 413},
                        {4, 237, 413}, {5, 475, 413}, {6, 3, 826}, {7, 237, 826},
                        {8, 475, 826}, {9, 3, 3},     {-1, 3, 3}};
    for (const auto& r : rows) {
        JobPoint p = JobWatermarkPlace(r.position, 595, 842, 120, 16);
        EXPECT_EQ(p.x, r.x) << r.position;
        EXPECT_EQ(p.y, r.y) << r.position;
    }
    // Each half on its own: 594/2 - 121/2 = 297 - 60, where (594 - 121)/2 = 236.
    EXPECT_EQ(JobWatermarkPlace(4, 594, 842, 121, 16).x, 237);
}

TEST(JobPlaces, ATextWiderThanThePageStartsAtTheInset) {
    // Never 0: to ConvAddText a 0 keeps the text where it already is.
    for (int position = 0; position < 9; ++position) {
        JobPoint p = JobTextWatermarkPlace(position, 200, 100, 500, 300);
        EXPECT_EQ(p.x, 3) << position;
        EXPECT_EQ(p.y, 3) << position;
    }
    EXPECT_EQ(JobTextWatermarkPlace(2, 200, 100, 199, 10).x, 3);
    // Narrow texts keep their grid place, including the 3-point insets.
    JobPoint p = JobTextWatermarkPlace(8, 595, 842, 120, 16);
    EXPECT_EQ(p.x, 475);
    EXPECT_EQ(p.y, 826);
    EXPECT_EQ(JobTextWatermarkPlace(0, 595, 842, 120, 16).x, 3);
}

TEST(JobBookmarks, Texts) {
    struct Case {
        int kind;
        bool first_only;
        int frame, count, counter;
        const char* text;  // nullptr: no bookmark
        const char* path = "/data/in/scan.tif";
    };
    const Case cases[] = {
        {1, false, 0, 1, 0, "1"},
        {1, true, 2, 3, 8, "9"},
        {2, false, 0, 1, 0, "scan"},
        {3, false, 1, 3, 0, "scan.tif 2/3"},
        {4, false, 0, 1, 0, "/data/in/scan.tif"},
        {2, true, 0, 3, 0, "scan"},
        {2, true, 1, 3, 0, nullptr},
        {0, false, 0, 1, 0, nullptr},
        {5, false, 0, 1, 0, nullptr},
        {1, false, 1, 3, 6, "7"},
        {1, true, 1, 3, 6, "7"},
        {2, false, 1, 3, 0, "scan 2/3"},
        {2, true, 2, 3, 0, nullptr},
        {2, false, 0, 1, 0, "a.b", "/in/a.b.tiff"},
        {3, false, 2, 5, 0, "scan.tif 3/5"},
        {4, false, 0, 1, 0, "/in/x.y/scan.tif", "/in/x.y/scan.tif"},
        {4, false, 0, 2, 0, "/in/scan 1/2", "/in/scan"},
    };
    for (const auto& c : cases) {
        auto text = JobBookmarkText(c.kind, c.first_only, c.frame, c.count, c.path, c.counter);
        if (c.text == nullptr) {
            EXPECT_FALSE(text) << c.kind << " " << c.path << " frame " << c.frame;
        } else {
            ASSERT_TRUE(text) << c.kind << " " << c.path << " frame " << c.frame;
            EXPECT_EQ(*text, c.text);
        }
    }
}

}  // namespace
}  // namespace tess::jobs
