// The file-list job through the real Conversion API on real image files: every
// output mode, the existing-output rules, the page layout, the decorations, the
// bookmarks, the document settings, the logs and the rows' statuses, each
// judged from outside by qpdf, mutool, poppler and pikepdf.
#include "jobs/file_list_job.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "api/conv.h"
#include "api/plugin_binding.h"
#include "jobs/document_settings.h"

#include "api/fixtures.h"
#include "file_list_job_fixture.h"
#include "job_test_util.h"
#include "support/file_locks.h"
#include "support/file_size_limit.h"
#include "support/page_render.h"
#include "support/pdf_check.h"
#include "support/qpdf_json.h"
#include "support/run_command.h"

namespace tess::jobs {
namespace {

using test::PdfIsClean;
using test::PdfPageCount;
using test::ScratchDir;

void ExpectBoxes(const std::vector<JobBox>& actual, const std::vector<JobBox>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(actual[k].x, expected[k].x) << k;
        EXPECT_EQ(actual[k].y, expected[k].y) << k;
        EXPECT_EQ(actual[k].width, expected[k].width) << k;
        EXPECT_EQ(actual[k].height, expected[k].height) << k;
    }
}

// A4 with four images per page, rows first or columns first: the boxes sit
// centred in their cells, the last page is finished with its one image, and
// both pages get the frame and the dividers.
TEST_F(FileListJobTest, FourPerPageOnA4) {
    struct Case {
        int order;
        std::vector<jobs::JobBox> first_page;
    };
    const Case cases[] = {
        {0, {{0, 62, 297, 297}, {297, 62, 297, 297}, {0, 483, 297, 297}, {297, 483, 297, 297}}},
        {1, {{0, 62, 297, 297}, {0, 483, 297, 297}, {297, 62, 297, 297}, {297, 483, 297, 297}}},
    };
    std::vector<std::string> images;
    for (int i = 0; i < 5; ++i)
        images.push_back(Tiff("in/" + std::to_string(i) + ".tif", 1000, 1000));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        FileListJob job = Job(kJobOnePdf, images);
        job.settings.pageSize = 2;
        job.settings.layout = 4;
        job.settings.order = c.order;
        job.settings.border = 1;
        job.out_path0 = test::TestPdfPath("jobs-four-per-page-" + std::to_string(c.order));
        std::filesystem::remove(job.out_path0);
        FileListJobResult r = Run(job);
        EXPECT_EQ(r.succeeded, 5);
        EXPECT_EQ(Statuses(job), std::vector<std::string>(5, "Succeed"));
        ASSERT_TRUE(PdfIsClean(job.out_path0));
        auto pages = test::TracePdf(job.out_path0);
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_EQ(pages[0].width, 595);
        EXPECT_EQ(pages[0].height, 842);
        ASSERT_EQ(pages[0].images.size(), 4u);
        ExpectBoxes(pages[0].images, c.first_page);
        ASSERT_EQ(pages[1].images.size(), 1u);
        EXPECT_EQ(pages[1].images[0].x, 0);
        EXPECT_EQ(pages[1].images[0].y, 62);
        for (const auto& page : pages) {
            // The frame's four edges and one divider each way, 595 / 200 = 2 wide.
            ASSERT_EQ(page.strokes.size(), 6u);
            for (const auto& s : page.strokes) EXPECT_EQ(s.width, 2);
        }
    }
}

// Page sizes: the image's own size at a resolution, the paper sizes and a
// custom size, each side held to what the page-size code accepts; each frame of
// a multi-frame file sized from its own pixels.
TEST_F(FileListJobTest, PageSizes) {
    struct Case {
        int page_size, page_w, page_h, dpi;
        int pixels_w, pixels_h;
        int w, h;  // the page's size in points
    };
    const Case cases[] = {
        {0, 0, 0, 300, 2480, 3508, 595, 842},
        {0, 0, 0, 72, 200, 100, 200, 100},
        {0, 0, 0, 0, 64, 48, 64, 48},
        // One pixel: the side is held at 10 (3 to 9 would be preset sizes).
        {0, 0, 0, 72, 1, 1, 10, 10},
        // A side held to its limit takes the other with it: the page keeps the
        // image's proportions.
        {0, 0, 0, 1, 300, 40, 14399, 1920},
        {0, 0, 0, 72, 20000, 400, 14399, 288},
        {0, 0, 0, 72, 5, 1000, 10, 2000},
        {1, 0, 0, 72, 64, 48, 842, 1191},
        {2, 0, 0, 72, 64, 48, 595, 842},
        {3, 0, 0, 72, 64, 48, 420, 595},
        {4, 0, 0, 72, 64, 48, 403, 729},
        {5, 0, 0, 72, 64, 48, 612, 792},
        {6, 0, 0, 72, 64, 48, 612, 1008},
        {7, 300, 400, 72, 64, 48, 300, 400},
        {7, 0, 400, 72, 64, 48, 612, 792},
        {7, 20000, 5, 72, 64, 48, 14399, 10},
        // An unknown paper size is Letter.
        {9, 0, 0, 72, 64, 48, 612, 792},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        FileListJob job =
            Job(kJobOnePdf, {Tiff("in/p" + std::to_string(n) + ".tif", c.pixels_w, c.pixels_h)});
        job.settings.pageSize = c.page_size;
        job.settings.page_W = c.page_w;
        job.settings.page_H = c.page_h;
        job.settings.xdpi = job.settings.ydpi = c.dpi;
        job.out_path0 = test::TestPdfPath("jobs-page-size-" + std::to_string(n++));
        std::filesystem::remove(job.out_path0);
        EXPECT_EQ(Run(job).succeeded, 1);
        ASSERT_TRUE(PdfIsClean(job.out_path0));
        auto pages = test::TracePdf(job.out_path0);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0].width, c.w);
        EXPECT_EQ(pages[0].height, c.h);
    }

    // Frames of different sizes in one file: each page from its own frame.
    test::TiffPage a, b;
    a.kind = b.kind = test::PageKind::kBilevel;
    a.compression = b.compression = 4;
    a.width = 120, a.height = 50;
    b.width = 30, b.height = 80;
    FileListJob job = Job(kJobOnePdf, {TiffPages("in/mixed.tif", {a, b})});
    job.out_path0 = test::TestPdfPath("jobs-page-size-frames");
    std::filesystem::remove(job.out_path0);
    EXPECT_EQ(Run(job).succeeded, 1);
    ASSERT_TRUE(PdfIsClean(job.out_path0));
    auto pages = test::TracePdf(job.out_path0);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].width, 120);
    EXPECT_EQ(pages[0].height, 50);
    EXPECT_EQ(pages[1].width, 30);
    EXPECT_EQ(pages[1].height, 80);
    // The image fills its page less nothing: no margins.
    EXPECT_EQ(pages[1].images.at(0).width, 30);
    EXPECT_EQ(pages[1].images.at(0).height, 80);
}

// Margins, fit and stretch, repetition, and layouts that are not a grid.
TEST_F(FileListJobTest, BoxesInsideMargins) {
    struct Case {
        const char* name;
        int page_size, layout, order, repeat, fit, margin;
        size_t pages;
        std::vector<jobs::JobBox> boxes;  // of the first page
    };
    const Case cases[] = {
        // Image-size page: the image stretched to the page less the margins.
        {"own-size", 0, 1, 0, 0, 0, 10, 3, {{10, 10, 180, 80}}},
        // Letter, one per page: the fitted box centred inside the margins.
        {"letter", 5, 1, 0, 0, 0, 36, 3, {{36, 261, 540, 270}}},
        {"letter-stretch", 5, 1, 0, 0, 1, 36, 3, {{36, 36, 540, 720}}},
        // Layout 2 in columns on Letter: two cells one above the other.
        {"two-vertical", 5, 2, 1, 0, 0, 0, 2, {{0, 45, 612, 306}, {0, 441, 612, 306}}},
        // One image repeated over every cell of the page, one page per image.
        {"repeat",
         5,
         4,
         0,
         1,
         0,
         0,
         3,
         {{0, 121, 306, 153}, {306, 121, 306, 153}, {0, 517, 306, 153}, {306, 517, 306, 153}}},
        // A layout that is no grid counts as one per page.
        {"layout-3", 5, 3, 0, 0, 0, 36, 3, {{36, 261, 540, 270}}},
        {"layout-0", 5, 0, 0, 0, 0, 36, 3, {{36, 261, 540, 270}}},
    };
    std::vector<std::string> images;
    for (int i = 0; i < 3; ++i)
        images.push_back(Tiff("in/m" + std::to_string(i) + ".tif", 200, 100));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileListJob job = Job(kJobOnePdf, images);
        job.settings.pageSize = c.page_size;
        job.settings.layout = c.layout;
        job.settings.order = c.order;
        job.settings.repeat = c.repeat;
        job.settings.imgFit = c.fit;
        job.settings.mTop = job.settings.mLeft = job.settings.mRight = job.settings.mBottom =
            c.margin;
        job.out_path0 = test::TestPdfPath(std::string("jobs-boxes-") + c.name);
        std::filesystem::remove(job.out_path0);
        EXPECT_EQ(Run(job).succeeded, 3);
        ASSERT_TRUE(PdfIsClean(job.out_path0));
        auto pages = test::TracePdf(job.out_path0);
        ASSERT_EQ(pages.size(), c.pages);
        ExpectBoxes(pages[0].images, c.boxes);
    }
}

// Sixteen per page with borders on A4 and 20-point margins: a frame and three
// lines each way, 2 points wide, at the quarters of the content box.
TEST_F(FileListJobTest, SixteenPerPageBorders) {
    FileListJob job = Job(kJobOnePdf, {Tiff("in/a.tif", 64, 48)});
    job.settings.pageSize = 2;
    job.settings.layout = 16;
    job.settings.border = 1;
    job.settings.mTop = job.settings.mLeft = job.settings.mRight = job.settings.mBottom = 20;
    job.out_path0 = test::TestPdfPath("jobs-sixteen-borders");
    std::filesystem::remove(job.out_path0);
    EXPECT_EQ(Run(job).succeeded, 1);
    ASSERT_TRUE(PdfIsClean(job.out_path0));
    auto pages = test::TracePdf(job.out_path0);
    ASSERT_EQ(pages.size(), 1u);
    const auto& strokes = pages[0].strokes;
    ASSERT_EQ(strokes.size(), 10u);
    std::vector<double> verticals, horizontals;
    for (const auto& s : strokes) {
        EXPECT_EQ(s.width, 2);
        ASSERT_EQ(s.points.size(), 2u);
        if (s.points[0].first == s.points[1].first) verticals.push_back(s.points[0].first);
        if (s.points[0].second == s.points[1].second) horizontals.push_back(s.points[0].second);
    }
    EXPECT_EQ(verticals, (std::vector<double>{20, 575, 158, 296, 434}));
    EXPECT_EQ(horizontals, (std::vector<double>{20, 822, 220, 420, 620}));
}

std::string Joined(const std::vector<test::Word>& words) {
    std::string text;
    for (const auto& w : words) text += (text.empty() ? "" : " ") + w.text;
    return text;
}

// Header, footer and both watermarks on Letter, found again by pdftotext and
// mutool: the header centred by the width of its expanded text, the footer
// right-aligned at the bottom edge, the text watermark in the middle, the image
// watermark at the bottom right.
TEST_F(FileListJobTest, Decorations) {
    FileListJob job = Job(kJobOnePdf, {Tiff("in/a.tif", 64, 48)});
    ConvertSettings& s = job.settings;
    s.pageSize = 5;
    s.header = 1;
    s.hWatermark = "Top %Title% %LocalDate(YY-MM-DD)%";
    s.hpos = 1;
    s.title = "Doc %Author%";
    s.footer = 1;
    s.fWatermark = "Page end";
    s.fpos = 2;
    s.hcolor = 0x0000FF;
    s.text = 1;
    s.tWatermark = "WATERMARK";
    s.tsize = 40;
    s.tpos = 4;
    s.image = 1;
    s.imgWatermark = Tiff("in/mark.tif", 20, 10);
    s.imgWidth = 50;
    s.imgHeight = 30;
    s.imgpos = 8;
    // 01:30 on the 16th two hours east of Greenwich is still the 15th in UTC.
    job.clock = [] { return test::At(2014, 9, 16, 1, 30, 0, 120); };
    job.out_path0 = test::TestPdfPath("jobs-decorations");
    std::filesystem::remove(job.out_path0);
    EXPECT_EQ(Run(job).succeeded, 1);
    ASSERT_TRUE(PdfIsClean(job.out_path0));

    auto words = test::PageWords(job.out_path0, 1);
    ASSERT_EQ(Joined(words), "Top Doc %Author% 2014-09-15 WATERMARK Page end");
    // Header: words 0..3, centred on 306 by the expanded text's width, at the top.
    const double left = words[0].x_min, right = words[3].x_max;
    EXPECT_NEAR((left + right) / 2, 306, 2);
    EXPECT_GE(words[0].y_min, 2);
    EXPECT_LT(words[0].y_max, 50);
    // Text watermark in the middle of the page.
    EXPECT_NEAR((words[4].x_min + words[4].x_max) / 2, 306, 3);
    EXPECT_NEAR((words[4].y_min + words[4].y_max) / 2, 396, 12);
    // Footer: right-aligned, its descent on the page (pdftotext's box takes in the
    // font's descent below the baseline).
    EXPECT_NEAR(words[6].x_max, 612, 2);
    EXPECT_GT(words[6].y_max, 780);
    EXPECT_LE(words[6].y_max, 792);

    auto pages = test::TracePdf(job.out_path0);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].images.size(), 2u);
    EXPECT_EQ(pages[0].images[1].x, 562);
    EXPECT_EQ(pages[0].images[1].y, 762);
    EXPECT_EQ(pages[0].images[1].width, 50);
    EXPECT_EQ(pages[0].images[1].height, 30);

    // Without a width there is no image watermark; a header wider than the page
    // starts at the left inset instead of off the page.
    s.imgWidth = 0;
    s.hWatermark = std::string(60, 'W');
    s.text = 0;
    s.footer = 0;
    job.rows[0].status = "-";
    job.out_path0 = test::TestPdfPath("jobs-decorations-held");
    std::filesystem::remove(job.out_path0);
    EXPECT_EQ(Run(job).succeeded, 1);
    ASSERT_TRUE(PdfIsClean(job.out_path0));
    pages = test::TracePdf(job.out_path0);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].images.size(), 1u);
    words = test::PageWords(job.out_path0, 1);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_GE(words[0].x_min, 2);
    EXPECT_LE(words[0].x_min, 4);
}

// A footer's descenders are drawn whole, as a header's are: "pg" at the bottom
// edge covers as many rows of pixels as "pg" at the top: none of them is cut off
// below the page's last row.
TEST_F(FileListJobTest, FooterDescendersStayOnThePage) {
    FileListJob job = Job(kJobOnePdf, {Tiff("in/a.tif", 64, 48)});
    job.settings.pageSize = 5;  // Letter: 612 x 792, texts of 36 points
    job.out_path0 = test::TestPdfPath("jobs-footer-plain");
    std::filesystem::remove(job.out_path0);
    ASSERT_EQ(Run(job).succeeded, 1);
    const test::RenderedPage plain = test::RenderPageAt72(job.out_path0, 1);

    for (int align : {0, 1, 2}) {
        SCOPED_TRACE(align);
        ConvertSettings& s = job.settings;
        s.header = s.footer = 1;
        s.hWatermark = s.fWatermark = "pg";
        s.hpos = s.fpos = align;
        job.rows[0].status = "-";
        job.out_path0 = test::TestPdfPath("jobs-footer-descenders-" + std::to_string(align));
        std::filesystem::remove(job.out_path0);
        ASSERT_EQ(Run(job).succeeded, 1);
        ASSERT_TRUE(PdfIsClean(job.out_path0));
        const test::RenderedPage page = test::RenderPageAt72(job.out_path0, 1);
        ASSERT_EQ(page.height, 792);
        ASSERT_EQ(plain.height, 792);
        // The rows where the texts changed the page: the header's in the upper
        // half, the footer's in the lower one.
        int top[2] = {page.height, page.height}, bottom[2] = {-1, -1};
        for (int y = 0; y < page.height; ++y) {
            for (int x = 0; x < page.width; ++x) {
                if (page.SameAt(plain, x, y)) continue;
                const int half = y < page.height / 2 ? 0 : 1;
                top[half] = std::min(top[half], y);
                bottom[half] = std::max(bottom[half], y);
            }
        }
        ASSERT_GE(bottom[0], 0);
        ASSERT_GE(bottom[1], 0);
        const int header = bottom[0] - top[0] + 1, footer = bottom[1] - top[1] + 1;
        // The x-height alone would be 17 rows, with the descenders 25.
        EXPECT_GE(header, 22);
        EXPECT_NEAR(footer, header, 1);
    }
}

// Every kind of page bookmark, in documents of one per page and four per page.
TEST_F(FileListJobTest, Bookmarks) {
    struct Case {
        int sel, unit, layout;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        {0, 0, 1, {"1", "2", "3", "4"}},
        // Four per page: each page's bookmark is the number of its first image.
        {0, 0, 4, {"1"}},
        {1, 0, 1, {"one 1/2", "one 2/2", "two", "three"}},
        {1, 1, 1, {"one", "two", "three"}},
        {2, 0, 1, {"one.tif 1/2", "one.tif 2/2", "two.tiff", "three.tif"}},
        {3, 1, 1, {"@one.tif", "@two.tiff", "@three.tif"}},
    };
    std::vector<std::string> images = {Tiff("in/one.tif", 64, 48, 2), Tiff("in/two.tiff", 64, 48),
                                       Tiff("in/three.tif", 64, 48)};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        FileListJob job = Job(kJobOnePdf, images);
        job.settings.pageSize = 2;
        job.settings.bookmark = 1;
        job.settings.bookmarksel = c.sel;
        job.settings.unitforfile = c.unit;
        job.settings.layout = c.layout;
        job.out_path0 = test::TestPdfPath("jobs-bookmarks-" + std::to_string(n++));
        std::filesystem::remove(job.out_path0);
        EXPECT_EQ(Run(job).succeeded, 3);
        ASSERT_TRUE(PdfIsClean(job.out_path0));
        std::vector<std::string> expected;
        for (const auto& t : c.titles)
            expected.push_back(t[0] == '@' ? dir_ / ("in/" + t.substr(1)) : t);
        EXPECT_EQ(test::PdfFacts(job.out_path0)["outlines"].get<std::vector<std::string>>(),
                  expected);
    }
    // Layout 4 with nine single images: pages begin with images 1, 5 and 9.
    std::vector<std::string> nine;
    for (int i = 0; i < 9; ++i) nine.push_back(Tiff("nine/" + std::to_string(i) + ".tif", 64, 48));
    FileListJob job = Job(kJobOnePdf, nine);
    job.settings.pageSize = 2;
    job.settings.layout = 4;
    job.settings.bookmark = 1;
    job.out_path0 = test::TestPdfPath("jobs-bookmarks-nine");
    std::filesystem::remove(job.out_path0);
    EXPECT_EQ(Run(job).succeeded, 9);
    EXPECT_EQ(test::PdfFacts(job.out_path0)["outlines"].get<std::vector<std::string>>(),
              (std::vector<std::string>{"1", "5", "9"}));
}

// Document information, producer, viewer preferences and security as pikepdf
// reads them.
TEST_F(FileListJobTest, DocumentSettings) {
    FileListJob job = Job(kJobOnePdf, {Tiff("in/a.tif", 64, 48)});
    ConvertSettings& s = job.settings;
    s.title = "Títle";
    s.subject = "Subject";
    s.author = "Author";
    s.keywords = "k1 k2";
    s.creator = "Creator";
    s.producer = "Producer X";
    s.document = 1;  // outlines panel
    s.zoom = 0;
    s.hideTool = 1;
    s.center = 1;
    s.security = 1;
    s.level = 1;
    s.print = 1;
    s.copy = 0;
    s.modify = 1;
    s.owner = "owner";
    s.user = "user";
    job.out_path0 = test::TestPdfPath("jobs-document-settings");
    std::filesystem::remove(job.out_path0);
    EXPECT_EQ(Run(job).succeeded, 1);
    ASSERT_TRUE(PdfIsClean(job.out_path0, "user"));
    auto facts = test::PdfFacts(job.out_path0, "user");
    EXPECT_EQ(facts["info"]["Title"], "Títle");
    EXPECT_EQ(facts["info"]["Subject"], "Subject");
    EXPECT_EQ(facts["info"]["Author"], "Author");
    EXPECT_EQ(facts["info"]["Keywords"], "k1 k2");
    EXPECT_EQ(facts["info"]["Creator"], "Creator");
    EXPECT_EQ(facts["info"]["Producer"], "Producer X");
    EXPECT_EQ(facts["page_mode"], "UseOutlines");
    EXPECT_EQ(facts["viewer"]["HideToolbar"], true);
    EXPECT_EQ(facts["viewer"]["CenterWindow"], true);
    EXPECT_FALSE(facts["viewer"].contains("HideMenubar"));
    EXPECT_EQ(facts["encryption"]["bits"], 128);
    EXPECT_EQ(facts["allow"]["print"], true);
    EXPECT_EQ(facts["allow"]["copy"], false);
    EXPECT_EQ(facts["allow"]["modify"], true);
    EXPECT_EQ(JobViewerOptions(s), 2 + 128 + 0x1000 + 0x10000);

    // Without a producer of its own the document names ours; 40-bit security.
    s.producer.clear();
    s.level = 0;
    job.out_path0 = test::TestPdfPath("jobs-document-settings-40");
    std::filesystem::remove(job.out_path0);
    EXPECT_EQ(Run(job).succeeded, 1);
    ASSERT_TRUE(PdfIsClean(job.out_path0, "user"));
    facts = test::PdfFacts(job.out_path0, "user");
    EXPECT_EQ(facts["info"]["Producer"], "Tessaline Converter");
    EXPECT_EQ(facts["encryption"]["bits"], 40);
}

// The log of each mode byte for byte, with the fixed clock, appended to the
// daily file in a folder the job creates.
TEST_F(FileListJobTest, LogsOfEveryMode) {
    const std::string a = Tiff("in/a/x.tif", 64, 48), b = Tiff("in/b/y.tif", 64, 48),
                      z = Tiff("in/a/z.tif", 64, 48), bad = Corrupt("in/bad.tif");
    const std::string logs = dir_ / "logs/deeper";  // no trailing '/', not there yet
    const std::string daily = logs + "/2014_09_15.log";
    auto R = [](const std::string& tag, const std::string& value) {
        return tag + ": " + value + "\r\n";
    };
    const std::string time = R("[Time]", "2014/09/15 9:05:07");
    struct Case {
        int mode;
        std::vector<std::string> rows;
        std::string log;
        std::vector<std::string> statuses;  // in the job's final row order
    };
    const std::string out0 = dir_ / "out/out.pdf", out1 = dir_ / "out1/", out2 = dir_ / "out2/";
    const Case cases[] = {
        {kJobOnePdf,
         {a, bad, b},
         time + R("[Output]", out0) + R("[Input]", a) + R("[State]", "Succeed") +
             R("[Input]", bad) + R("[State]", "Failed") + R("[Input]", b) + R("[State]", "Succeed"),
         {"Succeed", "Failed", "Succeed"}},
        {kJobPdfPerImage,
         {a, bad},
         time + R("[Input]", a) + R("[Output]", out1 + "x.pdf") + R("[State]", "Succeed") + time +
             R("[Input]", bad) + R("[Output]", out1 + "bad.pdf") + R("[State]", "Failed"),
         {"Succeed", "Failed"}},
        // Sorted by folder, then name: a/x and a/z into a.pdf, b/y into b.pdf.
        {kJobPdfPerFolder,
         {a, b, z},
         time + R("[Output]", out2 + "a.pdf") + R("[Input]", a) + R("[State]", "Succeed") +
             R("[Input]", z) + R("[State]", "Succeed") + time + R("[Output]", out2 + "b.pdf") +
             R("[Input]", b) + R("[State]", "Succeed"),
         {"Succeed", "Succeed", "Succeed"}},
    };
    std::string all;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        records_.clear();
        FileListJob job = Job(c.mode, c.rows);
        job.log = 1;
        job.log_path = logs;
        FileListJobResult r = Run(job);
        EXPECT_EQ(r.log_text, c.log);
        EXPECT_EQ(records_, c.log);
        EXPECT_EQ(r.log_file, daily);
        EXPECT_EQ(Statuses(job), c.statuses);
        all += c.log;
        EXPECT_EQ(test::ReadFile(daily), all);
    }
    // What mode 2 wrote, in sorted order; no empty PDF for the failed image.
    EXPECT_EQ(PdfPageCount(out2 + "a.pdf"), 2);
    EXPECT_EQ(PdfPageCount(out2 + "b.pdf"), 1);
    EXPECT_FALSE(std::filesystem::exists(out1 + "bad.pdf"));

    // With log 0 nothing is written.
    FileListJob job = Job(kJobOnePdf, {a});
    job.log = 0;
    job.log_path = dir_ / "nolog";
    job.out_path0 = dir_ / "out/other.pdf";
    FileListJobResult r = Run(job);
    EXPECT_TRUE(r.log_file.empty());
    EXPECT_FALSE(std::filesystem::exists(dir_ / "nolog"));
}

// Names with line ends and paths longer than 255 characters go into the log
// whole, each record one line.
TEST_F(FileListJobTest, LogRecordsAreWholeLines) {
    const std::string deep = std::string(200, 'd') + "/" + std::string(200, 'e');
    const std::string image = Tiff("in/" + deep + "/a\nb.tif", 64, 48);
    FileListJob job = Job(kJobOnePdf, {image});
    FileListJobResult r = Run(job);
    EXPECT_EQ(r.succeeded, 1);
    std::string cleaned = image;
    std::replace(cleaned.begin(), cleaned.end(), '\n', '?');
    EXPECT_NE(r.log_text.find("[Input]: " + cleaned + "\r\n"), std::string::npos);
    EXPECT_EQ(std::count(r.log_text.begin(), r.log_text.end(), '\n'), 4);
}

// The four rules for an output that exists, and an overwrite that fails.
TEST_F(FileListJobTest, ExistingOutputRules) {
    const std::string old_images = Tiff("old/three.tif", 64, 48, 3);
    const std::string good = Tiff("in/a.tif", 64, 48), bad = Corrupt("in/bad.tif");
    struct Case {
        const char* name;
        int rule;
        std::string input;
        int ask;           // 0 no answer, 1 the same file chosen, 2 Cancel
        bool numbered;     // written to out001.pdf
        int pages_of_out;  // pages of out.pdf afterwards
        const char* status;
    };
    const Case cases[] = {
        {"numbered", kJobExistsNumbered, good, 0, true, 3, "Succeed"},
        {"overwrite", kJobExistsOverwrite, good, 0, false, 1, "Succeed"},
        {"append", kJobExistsAppend, good, 0, false, 4, "Succeed"},
        {"ask-chosen", kJobExistsAsk, good, 1, false, 1, "Succeed"},
        {"ask-cancel", kJobExistsAsk, good, 2, true, 3, "Succeed"},
        // Nothing could be converted: the old file stays as it was.
        {"overwrite-failed", kJobExistsOverwrite, bad, 0, false, 3, "Failed"},
        {"append-failed", kJobExistsAppend, bad, 0, false, 3, "Failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = dir_ / (std::string("rules-") + c.name);
        const std::string out = folder + "/out.pdf", numbered = folder + "/out001.pdf";
        FileListJob first = Job(kJobOnePdf, {old_images});
        first.out_path0 = out;
        ASSERT_EQ(Run(first).succeeded, 1);
        const std::string before = test::Sha256(out);
        const auto before_size = std::filesystem::file_size(out);

        opened_.clear();
        ask_ = nullptr;
        if (c.ask == 1)
            ask_ = [](const std::string& existing, std::string& chosen) {
                chosen = existing;
                return true;
            };
        if (c.ask == 2) ask_ = [](const std::string&, std::string&) { return false; };
        FileListJob job = Job(kJobOnePdf, {c.input});
        job.out_path0 = out;
        job.exists = c.rule;
        job.log = 1;
        job.log_path = folder + "/logs";
        FileListJobResult r = Run(job);
        EXPECT_EQ(job.rows[0].status, c.status);
        // An append's old size is in the log file before anything else of the
        // job: a job killed outright writes no log at its end.
        const std::string log = test::ReadFile(folder + "/logs/2014_09_15.log");
        const std::string size = std::to_string(before_size);
        EXPECT_EQ(log.rfind("[Append]: " + out + " OldSize=" + size + "\r\n", 0) == 0,
                  c.rule == kJobExistsAppend)
            << log;
        EXPECT_EQ(std::filesystem::exists(numbered), c.numbered);
        EXPECT_EQ(PdfPageCount(out), c.pages_of_out);
        ASSERT_TRUE(PdfIsClean(out));
        if (c.numbered) {
            EXPECT_EQ(r.final_output, numbered);
            EXPECT_EQ(opened_, std::vector<std::string>{numbered});
            EXPECT_EQ(PdfPageCount(numbered), 1);
            ASSERT_TRUE(PdfIsClean(numbered));
            // The record names the file the image went into, not the older one.
            EXPECT_NE(log.find("[Output]: " + numbered + "\r\n"), std::string::npos) << log;
            EXPECT_EQ(log.find("[Output]: " + out + "\r\n"), std::string::npos) << log;
        }
        if (c.pages_of_out == 3) {
            EXPECT_EQ(test::Sha256(out), before);
        }
        // No temporary file is left beside the outputs.
        for (const auto& e : std::filesystem::directory_iterator(folder)) {
            if (e.path().filename() != "logs") {
                EXPECT_EQ(e.path().extension(), ".pdf") << e.path();
            }
        }
    }
}

// Outputs that one job would give the same name take numbered names instead of
// replacing what the job has just written: a.tif and a.tiff in mode 1, two
// folders named "scans" in mode 2. Folder names differing in case are two.
TEST_F(FileListJobTest, NamesTakenByTheSameJob) {
    const std::string a1 = Tiff("in/a.tif", 64, 48), a2 = Tiff("in/a.tiff", 64, 48, 2);
    FileListJob per_image = Job(kJobPdfPerImage, {a1, a2});
    per_image.exists = kJobExistsOverwrite;
    per_image.settings.bookmark = 1;
    const FileListJobResult image_result = Run(per_image);
    EXPECT_EQ(image_result.succeeded, 2);
    const std::string out1 = dir_ / "out1/";
    EXPECT_EQ(PdfPageCount(out1 + "a.pdf"), 1);
    EXPECT_EQ(PdfPageCount(out1 + "a001.pdf"), 2);
    // Each row's record names the file it went into.
    EXPECT_NE(image_result.log_text.find("[Input]: " + a2 + "\r\n[Output]: " + out1 +
                                         "a001.pdf\r\n[State]: Succeed\r\n"),
              std::string::npos)
        << image_result.log_text;
    // Page numbers start at 1 in every document.
    EXPECT_EQ(test::PdfFacts(out1 + "a001.pdf")["outlines"].get<std::vector<std::string>>(),
              (std::vector<std::string>{"1", "2"}));

    const std::string x = Tiff("p/scans/x.tif", 64, 48), y = Tiff("q/scans/y.tif", 64, 48),
                      z = Tiff("r/Scans/z.tif", 64, 48);
    FileListJob per_folder = Job(kJobPdfPerFolder, {y, x, z});
    per_folder.exists = kJobExistsOverwrite;
    const FileListJobResult folder_result = Run(per_folder);
    EXPECT_EQ(folder_result.succeeded, 3);
    const std::string out2 = dir_ / "out2/";
    EXPECT_EQ(PdfPageCount(out2 + "scans.pdf"), 1);
    EXPECT_EQ(PdfPageCount(out2 + "scans001.pdf"), 1);
    EXPECT_NE(folder_result.log_text.find("[Output]: " + out2 + "scans001.pdf\r\n[Input]: " + y +
                                          "\r\n[State]: Succeed\r\n"),
              std::string::npos)
        << folder_result.log_text;
    EXPECT_EQ(PdfPageCount(out2 + "Scans.pdf"), 1);
    // The rows are in folder order now.
    EXPECT_EQ(per_folder.rows[0].path, x);
    EXPECT_EQ(per_folder.rows[1].path, y);
    EXPECT_EQ(per_folder.rows[2].path, z);
}

// Folder order groups each folder's rows even where a plain comparison of the
// paths would not ("a/b.tif" < "a/b/c.tif" < "a/d.tif").
TEST(JobFolderOrder, ByFolderThenName) {
    std::vector<JobRow> rows = {{"/s/a/d.tif"}, {"/s/a/b/c.tif"}, {"/s/a/b.tif"}, {"/s/A/e.tif"}};
    std::vector<size_t> order = JobFolderModeOrder(rows);
    EXPECT_EQ(order, (std::vector<size_t>{3, 2, 0, 1}));
    EXPECT_EQ(JobOutputNameFor("/s/a/b.tif", kJobPdfPerFolder, "", "", "/o/"), "/o/a.pdf");
    EXPECT_EQ(JobOutputNameFor("/b.tif", kJobPdfPerFolder, "", "", "/o/"), "/o/root.pdf");
    EXPECT_EQ(JobOutputNameFor("/s/a/b.x.tif", kJobPdfPerImage, "", "/o/", ""), "/o/b.x.pdf");
    EXPECT_EQ(JobOutputNameFor("/s/a/b.tif", kJobPdfPerImage, "", "/o", ""), "/o/b.pdf");
    EXPECT_EQ(JobOutputNameFor("/s/a/b.tif", kJobPdfPerFolder, "", "", "/o"), "/o/a.pdf");
    EXPECT_EQ(JobOutputNameFor("/s/a/b.tif", kJobOnePdf, "/o/all.pdf", "", ""), "/o/all.pdf");
}

// Resuming in mode 1 converts only the rows not done; the question is asked
// only when some but not all rows are done.
TEST_F(FileListJobTest, ResumeConvertsTheRest) {
    struct Case {
        int mode;
        std::vector<bool> done;
        bool asked;
    };
    const Case questions[] = {
        {kJobPdfPerImage, {true, false, true}, true},
        {kJobPdfPerImage, {true, true, true}, false},
        {kJobPdfPerImage, {false, false, false}, false},
        {kJobOnePdf, {true, false, true}, false},
    };
    for (const auto& c : questions) {
        std::vector<JobRow> rows;
        for (bool d : c.done) rows.push_back({"x", d});
        EXPECT_EQ(JobNeedsResumeQuestion(rows, c.mode), c.asked);
    }
    FileListJob job = Job(kJobPdfPerImage, {Tiff("in/a.tif", 64, 48), Tiff("in/b.tif", 64, 48),
                                            Tiff("in/c.tif", 64, 48)});
    job.rows[0].done = job.rows[2].done = true;
    job.resume = true;
    EXPECT_EQ(Run(job).succeeded, 1);
    EXPECT_EQ(Statuses(job), (std::vector<std::string>{"-", "Succeed", "-"}));
    // Skipped rows count as handled too.
    EXPECT_EQ(progress_, (std::vector<std::pair<size_t, size_t>>{{1, 3}, {2, 3}, {3, 3}}));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out1/a.pdf"));
    EXPECT_TRUE(std::filesystem::exists(dir_ / "out1/b.pdf"));
    // No: everything again.
    JobResetRows(job.rows);
    job.resume = false;
    EXPECT_EQ(Run(job).succeeded, 3);
}

// Stop: the row being converted ends before its next page (here its first), the
// half-filled page is finished with its borders, the log is written and no
// after-conversion action runs.
TEST_F(FileListJobTest, StopFinishesThePageAndSkipsTheAction) {
    std::vector<std::string> images;
    for (int i = 0; i < 4; ++i) images.push_back(Tiff("in/" + std::to_string(i) + ".tif", 64, 48));
    FileListJob job = Job(kJobOnePdf, images);
    job.settings.pageSize = 2;
    job.settings.layout = 4;
    job.settings.border = 1;
    job.log = 1;
    job.log_path = dir_ / "logs";
    job.after = 6;
    // Callbacks run without the API's mutex, so the page's thread could use it.
    std::mutex api;
    job.api_mutex = &api;
    bool free_in_callback = false;
    job.out_path0 = test::TestPdfPath("jobs-stopped");
    std::filesystem::remove(job.out_path0);
    on_row_started_ = [&](size_t row) {
        if (row == 1) stop_ = true;
        free_in_callback = api.try_lock();
        if (free_in_callback) api.unlock();
    };
    FileListJobResult r = Run(job);
    EXPECT_TRUE(r.stopped);
    EXPECT_TRUE(free_in_callback);
    EXPECT_TRUE(api.try_lock());  // and let go at the end
    api.unlock();
    EXPECT_EQ(Statuses(job), (std::vector<std::string>{"Succeed", "Stopped", "-", "-"}));
    EXPECT_TRUE(after_.empty());
    EXPECT_FALSE(r.log_file.empty());
    ASSERT_TRUE(PdfIsClean(job.out_path0));
    auto pages = test::TracePdf(job.out_path0);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].images.size(), 1u);
    EXPECT_EQ(pages[0].strokes.size(), 6u);
}

// The after-conversion action comes last, once the log file is written, with
// the target of its mode.
TEST_F(FileListJobTest, AfterConversionRunsAfterTheLog) {
    const std::string image = Tiff("in/a.tif", 64, 48);
    struct Case {
        int mode;
        std::string target;
    };
    const Case cases[] = {
        {kJobOnePdf, dir_ / "out/out001.pdf"},  // the final name, after the rule
        {kJobPdfPerImage, dir_ / "out1/"},
        {kJobPdfPerFolder, dir_ / "out2/"},
    };
    std::filesystem::create_directories(dir_ / "out");
    test::WriteFile(dir_ / "out/out.pdf", "taken");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        after_.clear();
        FileListJob job = Job(c.mode, {image});
        job.log = 1;
        job.log_path = dir_ / ("logs" + std::to_string(c.mode));
        job.after = 6;
        std::string log_seen;
        on_after_ = [&] { log_seen = test::ReadFile(job.log_path + "/2014_09_15.log"); };
        FileListJobResult r = Run(job);
        ASSERT_EQ(after_.size(), 1u);
        EXPECT_EQ(after_[0].first, 6);
        EXPECT_EQ(after_[0].second, c.target);
        EXPECT_EQ(log_seen, r.log_text);
        EXPECT_FALSE(log_seen.empty());
    }
}

// An N-up page is finished before every close: after a last row without
// frames, and at every change of folder in mode 2.
TEST_F(FileListJobTest, OpenPagesAreFinishedBeforeEveryClose) {
    const std::string x = Tiff("in/a/x.tif", 64, 48), y = Tiff("in/a/y.tif", 64, 48),
                      w = Tiff("in/b/w.tif", 64, 48), bad = Corrupt("in/b/zz.tif");
    FileListJob job = Job(kJobPdfPerFolder, {x, y, w, bad});
    job.settings.pageSize = 2;
    job.settings.layout = 4;
    job.settings.border = 1;
    job.settings.header = 1;
    job.settings.hWatermark = "Head";
    FileListJobResult r = Run(job);
    EXPECT_EQ(Statuses(job), (std::vector<std::string>{"Succeed", "Succeed", "Succeed", "Failed"}));
    // The message names the file and says why.
    EXPECT_EQ(r.message, "The image could not be read:\n" + bad + ": " + reasons_[3]);
    EXPECT_NE(reasons_[3].find("TIFF"), std::string::npos) << reasons_[3];
    for (const auto& [name, images] : {std::pair{"a.pdf", 2u}, std::pair{"b.pdf", 1u}}) {
        const std::string pdf = dir_ / (std::string("out2/") + name);
        ASSERT_TRUE(PdfIsClean(pdf));
        auto pages = test::TracePdf(pdf);
        ASSERT_EQ(pages.size(), 1u) << name;
        EXPECT_EQ(pages[0].images.size(), images) << name;
        EXPECT_EQ(pages[0].strokes.size(), 6u) << name;
        EXPECT_EQ(Joined(test::PageWords(pdf, 1)), "Head") << name;
    }
}

// Rows that cannot be placed fail and leave no empty PDF: images without
// frames, margins that leave no room.
TEST_F(FileListJobTest, NothingPlacedLeavesNoFile) {
    struct Case {
        const char* name;
        bool corrupt;
        int margins;
        const char* message;  // followed by the file and, where it says more, why
    };
    const Case cases[] = {
        {"no-frames", true, 0, "The image could not be read"},
        {"margins", false, 421, "The margins leave no room for the image"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.corrupt ? Corrupt("in/c.tif") : Tiff("in/g.tif", 64, 48);
        FileListJob job = Job(kJobOnePdf, {path});
        job.settings.pageSize = 2;
        job.settings.mTop = job.settings.mBottom = c.margins;
        FileListJobResult r = Run(job);
        EXPECT_EQ(Statuses(job), std::vector<std::string>{"Failed"});
        const std::string why = c.corrupt ? ": " + reasons_[0] : "";
        EXPECT_EQ(r.message, c.message + (":\n" + path) + why);
        EXPECT_FALSE(std::filesystem::exists(job.out_path0));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ / "out"),
                                std::filesystem::directory_iterator()),
                  0);
    }
    // A document that cannot be made: "Create Failed", every row failed.
    FileListJob job = Job(kJobOnePdf, {Tiff("in/g.tif", 64, 48)});
    std::filesystem::create_directories(job.out_path0);  // a folder in its place
    FileListJobResult r = Run(job);
    EXPECT_NE(r.log_text.find("[State]: Create Failed\r\n"), std::string::npos);
    EXPECT_EQ(Statuses(job), std::vector<std::string>{"Failed"});
}

// Files the page-count query cannot count (Photoshop, SGI) go to the Conversion
// API once and reach the plug-in, each making a page of its own size; a damaged
// image between them leaves no blank page, and the page numbers skip nothing.
TEST_F(FileListJobTest, PluginFormatsAndFailedImages) {
    tess::api::SetPluginFolder(TESSALINE_BIN_DIR);
    ASSERT_EQ(ConvLoadPlugin(), 1);
    const int w = 64, h = 48;
    const test::Raster picture = test::TestPicture(w, h);
    std::filesystem::create_directories(dir_ / "in");
    ASSERT_TRUE(test::WriteWithGm(dir_ / "in/picture.ppm", picture));
    for (const char* name : {"photo.psd", "drawing.sgi"}) {
        test::CommandResult r = test::RunCommand(
            {"convert-im6.q16", dir_ / "in/picture.ppm", dir_ / ("in/" + std::string(name))});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    test::TiffPage bad;
    bad.kind = test::PageKind::kRgb;
    bad.compression = 5;
    ASSERT_TRUE(test::WriteTiffWithStripBeyondEnd(dir_ / "in/damaged.tif", bad));

    FileListJob job =
        Job(kJobOnePdf, {dir_ / "in/photo.psd", dir_ / "in/damaged.tif", dir_ / "in/drawing.sgi"});
    job.settings.colorTif = 2;  // Zip: lossless
    job.settings.bookmark = 1;  // page numbers
    job.out_path0 = test::TestPdfPath("jobs-plugin-formats");
    std::filesystem::remove(job.out_path0);
    Run(job);
    ConvFreePlugin();
    tess::api::SetPluginFolder("");
    EXPECT_EQ(Statuses(job), (std::vector<std::string>{"Succeed", "Failed", "Succeed"}));
    ASSERT_TRUE(PdfIsClean(job.out_path0));
    ASSERT_EQ(PdfPageCount(job.out_path0), 2);
    for (int p = 1; p <= 2; ++p) {
        test::Raster page;
        ASSERT_TRUE(test::RenderPage(job.out_path0, p, w, h, page));
        EXPECT_EQ(test::DifferentPixels(page, picture), 0) << "page " << p;
    }
    EXPECT_EQ(test::PdfFacts(job.out_path0)["outlines"].get<std::vector<std::string>>(),
              (std::vector<std::string>{"1", "2"}));
}

// A row of a format that nothing reads says so in its reason; one whose content is
// no image of its kind says that instead; a format only the plug-in reads converts.
TEST_F(FileListJobTest, FilesNothingReadsSayWhy) {
    tess::api::SetPluginFolder(TESSALINE_BIN_DIR);
    ASSERT_EQ(ConvLoadPlugin(), 1);
    std::filesystem::create_directories(dir_ / "in");
    ASSERT_TRUE(test::WriteWithGm(dir_ / "in/picture.ppm", test::TestPicture(40, 30)));
    // An X bitmap, and bare bits that carry no size.
    for (const std::string& out : {dir_ / "in/ink.xbm", "mono:" + (dir_ / "in/bits.mono")}) {
        test::CommandResult r = test::RunCommand({"gm", "convert", dir_ / "in/picture.ppm", out});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    test::WriteFile(dir_ / "in/noise.xpm", "no picture in here");
    FileListJob job =
        Job(kJobOnePdf, {dir_ / "in/ink.xbm", dir_ / "in/bits.mono", dir_ / "in/noise.xpm"});
    job.out_path0 = test::TestPdfPath("jobs-formats-nothing-reads");
    std::filesystem::remove(job.out_path0);
    Run(job);
    ConvFreePlugin();
    tess::api::SetPluginFolder("");
    EXPECT_EQ(Statuses(job), (std::vector<std::string>{"Succeed", "Failed", "Failed"}));
    EXPECT_EQ(reasons_[1], "its format is not supported");
    EXPECT_EQ(reasons_[2], "not an image file this program reads");
    ASSERT_TRUE(PdfIsClean(job.out_path0));
    EXPECT_EQ(PdfPageCount(job.out_path0), 1);
}

// An image whose pixel size its reader cannot learn fails with the reader's own
// words, in its row and in the job's message, as tessaline-cli tells them.
TEST_F(FileListJobTest, AnImageWithoutASizeSaysWhatItsReaderSaid) {
    std::filesystem::create_directories(dir_ / "in");
    // A PNG whose second chunk's type holds a byte no chunk type has.
    const std::string png = dir_ / "in/broken.png";
    test::WriteFile(png, std::string("\x89PNG\r\n\x1a\n"
                                     "\x00\x00\x00\x0dIHDR\x00\x00\x00\x08\x00\x00\x00\x08"
                                     "\x08\x00\x00\x00\x00\xe1\x64\xe1\x57"
                                     "\x00\x00\x00\x0cI\x01\x41T\x78\x9c\x63\x60\xa0\x0e\x00"
                                     "\x00\x00\x48\x00\x01\xd7\xc4\xf9\x88"
                                     "\x00\x00\x00\x00IEND\xae\x42\x60\x82",
                                     69));
    // A bitmap cut off inside its header.
    const std::string bmp = dir_ / "in/cut.bmp";
    const std::string photo =
        test::ReadFile(std::string(TESSALINE_SOURCE_DIR) + "/samples/photo.bmp");
    test::WriteFile(bmp, photo.substr(0, 40));
    const std::string good = Tiff("in/good.tif", 64, 48);
    struct Case {
        const char* name;
        std::string path;
        const char* said;  // the reader's words, as tessaline-cli gives them
    };
    const Case cases[] = {
        {"png", png, "PNG: damaged data (GraphicsMagick: I[01]AT: invalid chunk type)"},
        {"bmp", bmp, "BMP: damaged header (GraphicsMagick: Improper image header)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileListJob job = Job(kJobOnePdf, {c.path, good});
        job.out_path0 = test::TestPdfPath(std::string("jobs-no-size-") + c.name);
        std::filesystem::remove(job.out_path0);
        statuses_.clear();
        reasons_.clear();
        FileListJobResult r = Run(job);
        EXPECT_EQ(Statuses(job), (std::vector<std::string>{"Failed", "Succeed"}));
        EXPECT_EQ(reasons_[0], c.said);
        EXPECT_EQ(r.message, "The image could not be read:\n" + c.path + ": " + c.said);
        ASSERT_TRUE(PdfIsClean(job.out_path0));
        EXPECT_EQ(PdfPageCount(job.out_path0), 1);
    }
}

// CMYK JPEG files keep their colours, with or without Adobe's marker, whether the
// job re-encodes them (quality 75) or passes them through (quality 0).
TEST_F(FileListJobTest, CmykJpegKeepsItsColours) {
    const int w = 512, h = 192;
    std::filesystem::create_directories(dir_ / "in");
    for (bool adobe : {true, false}) {
        const std::string path = dir_ / (adobe ? "in/adobe.jpg" : "in/plain.jpg");
        test::Raster source;
        ASSERT_TRUE(test::WriteCmykJpeg(path, w, h, adobe, source));
        for (int quality : {75, 0}) {
            SCOPED_TRACE(path + " at quality " + std::to_string(quality));
            FileListJob job = Job(kJobOnePdf, {path});
            job.settings.quality = quality;
            job.out_path0 =
                test::TestPdfPath(std::string("jobs-cmyk-") + (adobe ? "adobe" : "plain") + "-q" +
                                  std::to_string(quality));
            std::filesystem::remove(job.out_path0);
            EXPECT_EQ(Run(job).succeeded, 1);
            ASSERT_TRUE(PdfIsClean(job.out_path0));
            test::Raster page;
            ASSERT_TRUE(test::RenderPage(job.out_path0, 1, w, h, page));
            EXPECT_GE(test::Psnr(page, source), 30);
        }
    }
}

// A damaged image between two good ones leaves no blank page in any layout; alone
// in a four-up page it leaves no page and no file at all.
TEST_F(FileListJobTest, AFailedImageLeavesNoBlankPage) {
    test::TiffPage bad;
    bad.kind = test::PageKind::kRgb;
    bad.compression = 5;
    std::filesystem::create_directories(dir_ / "in");
    const std::string damaged = dir_ / "in/damaged.tif";
    ASSERT_TRUE(test::WriteTiffWithStripBeyondEnd(damaged, bad));
    const std::string a = Tiff("in/a.tif", 64, 48), c = Tiff("in/c.tif", 48, 64);
    struct Case {
        const char* name;
        int page_size, layout, repeat;
        std::vector<std::string> rows;
        int pages;  // 0: no file
    };
    const Case cases[] = {
        {"image-size", 0, 1, 0, {a, damaged, c}, 2},  {"a4", 2, 1, 0, {a, damaged, c}, 2},
        {"a4-repeated", 2, 4, 1, {a, damaged, c}, 2}, {"a4-four-up", 2, 4, 0, {a, damaged, c}, 1},
        {"a4-four-up-alone", 2, 4, 0, {damaged}, 0},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        FileListJob job = Job(kJobOnePdf, tc.rows);
        job.settings.pageSize = tc.page_size;
        job.settings.layout = tc.layout;
        job.settings.repeat = tc.repeat;
        job.out_path0 = test::TestPdfPath(std::string("jobs-no-blank-page-") + tc.name);
        std::filesystem::remove(job.out_path0);
        Run(job);
        if (tc.pages == 0) {
            EXPECT_FALSE(std::filesystem::exists(job.out_path0));
            continue;
        }
        ASSERT_TRUE(PdfIsClean(job.out_path0));
        auto pages = test::TracePdf(job.out_path0);
        ASSERT_EQ(pages.size(), static_cast<size_t>(tc.pages));
        for (const auto& page : pages) EXPECT_FALSE(page.images.empty());
    }
}

// A TIFF file cut short inside its last page's link to the next directory holds
// every page whole, but not the proof that none followed: all its pages go into
// the PDF, and its row and record fail with the page whose link is cut, while a
// sound file beside it succeeds.
TEST_F(FileListJobTest, ATiffCutInsideItsLastLinkFailsWithEveryPagePlaced) {
    const std::vector<test::TiffPage> pages = test::Group4Pages(3);
    std::filesystem::create_directories(dir_ / "in");
    const std::string cut = dir_ / "in/cut.tif";
    ASSERT_TRUE(test::WriteTiffCutInLink(cut, pages, 2));
    const std::string a = Tiff("in/a.tif", 64, 48);
    FileListJob job = Job(kJobOnePdf, {cut, a});
    job.out_path0 = test::TestPdfPath("jobs-link-cut");
    std::filesystem::remove(job.out_path0);
    job.log = 1;
    job.log_path = dir_ / "logs";
    FileListJobResult r = Run(job);

    EXPECT_EQ(Statuses(job), (std::vector<std::string>{"Failed", "Succeed"}));
    EXPECT_EQ(reasons_[0], "page 3: the file ends inside its link to the next page directory");
    EXPECT_NE(r.log_text.find("[Input]: " + cut + "\r\n[State]: Failed\r\n"), std::string::npos)
        << r.log_text;
    ASSERT_TRUE(PdfIsClean(job.out_path0));
    EXPECT_EQ(PdfPageCount(job.out_path0), 3 + 1);
}

// Each row names the PDF its pages went into, in every mode and under every rule
// for an output that exists: a TIFF whose chain of pages breaks off after its
// third page fails with those pages kept, and names the file that holds them as
// a row that succeeds does (the numbered name, the file replaced or appended
// to); a row none of whose pages went anywhere names none.
TEST_F(FileListJobTest, EachRowNamesThePdfItsPagesWentInto) {
    const std::vector<test::TiffPage> pages = test::Group4Pages(4);
    std::filesystem::create_directories(dir_ / "in");
    const std::string cut = dir_ / "in/cut.tif";
    ASSERT_TRUE(test::WriteTiffCutInLink(cut, pages, 2));
    const std::string bad = Corrupt("in/bad.tif"), good = Tiff("in/good.tif", 64, 48);
    const std::string old = Tiff("old/old.tif", 64, 48);
    struct Case {
        const char* name;
        int mode;
        int rule;
        int ask;               // 1: the file is chosen to replace, 2: Cancel
        const char* existing;  // the output there before, of one page
        const char* cut_pdf;   // what the cut row names
        int cut_pages;         // the pages of that file
        const char* good_pdf;  // what the good row names
    };
    const Case cases[] = {
        {"one PDF, numbered", kJobOnePdf, kJobExistsNumbered, 0, "out.pdf", "out001.pdf", 4,
         "out001.pdf"},
        {"one PDF, overwrite", kJobOnePdf, kJobExistsOverwrite, 0, "out.pdf", "out.pdf", 4,
         "out.pdf"},
        {"one PDF, append", kJobOnePdf, kJobExistsAppend, 0, "out.pdf", "out.pdf", 5, "out.pdf"},
        {"one PDF, ask, chosen", kJobOnePdf, kJobExistsAsk, 1, "out.pdf", "out.pdf", 4, "out.pdf"},
        {"one PDF, ask, Cancel", kJobOnePdf, kJobExistsAsk, 2, "out.pdf", "out001.pdf", 4,
         "out001.pdf"},
        {"per image, numbered", kJobPdfPerImage, kJobExistsNumbered, 0, "cut.pdf", "cut001.pdf", 3,
         "good.pdf"},
        {"per image, overwrite", kJobPdfPerImage, kJobExistsOverwrite, 0, "cut.pdf", "cut.pdf", 3,
         "good.pdf"},
        {"per image, append", kJobPdfPerImage, kJobExistsAppend, 0, "cut.pdf", "cut.pdf", 4,
         "good.pdf"},
        {"per image, ask, Cancel", kJobPdfPerImage, kJobExistsAsk, 2, "cut.pdf", "cut001.pdf", 3,
         "good.pdf"},
        {"per folder, numbered", kJobPdfPerFolder, kJobExistsNumbered, 0, "in.pdf", "in001.pdf", 4,
         "in001.pdf"},
        {"per folder, append", kJobPdfPerFolder, kJobExistsAppend, 0, "in.pdf", "in.pdf", 5,
         "in.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = dir_ / (std::string("names-") + c.name) + "/";
        FileListJob first = Job(kJobOnePdf, {old});
        first.out_path0 = folder + c.existing;
        ASSERT_EQ(Run(first).succeeded, 1);
        ask_ = nullptr;
        if (c.ask == 1)
            ask_ = [](const std::string& existing, std::string& chosen) {
                chosen = existing;
                return true;
            };
        if (c.ask == 2) ask_ = [](const std::string&, std::string&) { return false; };

        FileListJob job = Job(c.mode, {cut, bad, good});
        job.out_path0 = folder + "out.pdf";
        job.out_path1 = job.out_path2 = folder;
        job.exists = c.rule;
        Run(job);
        // Mode 2 puts the rows in folder order: each is found by its image.
        std::map<std::string, JobRow> rows;
        for (const JobRow& row : job.rows) rows[row.path] = row;
        EXPECT_EQ(rows[cut].status, "Failed");
        EXPECT_EQ(rows[bad].status, "Failed");
        EXPECT_EQ(rows[good].status, "Succeed");
        EXPECT_EQ(rows[cut].written, folder + c.cut_pdf);
        EXPECT_EQ(rows[bad].written, std::string());
        EXPECT_EQ(rows[good].written, folder + c.good_pdf);
        for (const auto& e : std::filesystem::directory_iterator(folder))
            ASSERT_TRUE(PdfIsClean(e.path().string()));
        EXPECT_EQ(PdfPageCount(folder + c.cut_pdf), c.cut_pages);
    }
}

// A row stopped before one of its pages names no PDF, and one the job never got
// to is left as no job had dealt with it (it goes to the PDF planned for it); a
// row a resumed job passes over keeps naming the PDF an earlier job wrote.
TEST_F(FileListJobTest, StoppedAndUnreachedRowsNameNoPdf) {
    const std::string a = Tiff("in/a.tif", 64, 48), b = Tiff("in/b.tif", 64, 48),
                      c = Tiff("in/c.tif", 64, 48);
    FileListJob job = Job(kJobOnePdf, {a, b, c});
    on_row_started_ = [this](size_t row) {
        if (row == 1) stop_ = true;
    };
    Run(job);
    EXPECT_EQ(Statuses(job), (std::vector<std::string>{"Succeed", "Stopped", "-"}));
    EXPECT_EQ(job.rows[0].written, job.out_path0);
    ASSERT_TRUE(PdfIsClean(job.out_path0));
    EXPECT_EQ(job.rows[1].written, std::string());
    EXPECT_FALSE(job.rows[2].written.has_value());

    stop_ = false;
    on_row_started_ = nullptr;
    FileListJob resumed = Job(kJobPdfPerImage, {a, b, c});
    resumed.rows[0].done = true;
    resumed.rows[0].status = "Succeed";
    resumed.rows[0].written = dir_ / "earlier/a001.pdf";
    resumed.resume = true;
    Run(resumed);
    EXPECT_EQ(resumed.rows[0].written, dir_ / "earlier/a001.pdf");
    EXPECT_EQ(resumed.rows[1].written, dir_ / "out1/b.pdf");
    EXPECT_EQ(resumed.rows[2].written, dir_ / "out1/c.pdf");
    for (const char* pdf : {"out1/b.pdf", "out1/c.pdf"}) ASSERT_TRUE(PdfIsClean(dir_ / pdf));

    JobResetRows(resumed.rows);
    EXPECT_FALSE(resumed.rows[1].written.has_value());
}

// A document that cannot be written whole (the file-size limit, like a full
// disk): the old file is kept as it was, and its rows and their records say
// "Failed". A FIFO in the list fails its row without blocking the job.
TEST_F(FileListJobTest, AFailedWriteKeepsTheOldFile) {
    const std::string out = dir_ / "out/out.pdf";
    FileListJob first = Job(kJobOnePdf, {Tiff("in/small.tif", 16, 16)});
    ASSERT_EQ(Run(first).succeeded, 1);
    const std::string before = test::Sha256(out);
    const int64_t old_size = std::filesystem::file_size(out);

    test::TiffPage big;
    big.kind = test::PageKind::kRgb;
    big.width = big.height = 300;
    const std::string fifo = dir_ / "in/pipe.tif";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    FileListJob job = Job(kJobOnePdf, {TiffPages("in/big.tif", {big}), fifo});
    job.exists = kJobExistsOverwrite;
    job.settings.colorTif = 2;  // zip: far larger than the limit below

    FileListJobResult r;
    {
        const test::FileSizeLimit limit(static_cast<uint64_t>(old_size + 2000));
        ASSERT_TRUE(limit.ok());
        r = Run(job);
    }

    EXPECT_EQ(Statuses(job), (std::vector<std::string>{"Failed", "Failed"}));
    EXPECT_EQ(r.log_text.find("Succeed"), std::string::npos);
    EXPECT_EQ(test::Sha256(out), before);
    for (const auto& e : std::filesystem::directory_iterator(dir_ / "out"))
        EXPECT_EQ(e.path().filename(), "out.pdf");
}

// An output whose file stops taking bytes (the file-size limit, as a full disk)
// once the first image's page went out: the image after it fails for the output,
// which its row and the job's message name by the name the PDF would have had,
// and the first image's row has the output's own words.
TEST_F(FileListJobTest, AnOutputThatStopsTakingBytesIsNamedForTheImagesAfterIt) {
    test::TiffPage big;
    big.kind = test::PageKind::kRgb;
    big.width = big.height = 300;
    big.compression = 8;  // Zip, as the job asks: it goes straight into the output
    const std::string small_tif = Tiff("in/small.tif", 16, 16);
    FileListJob job = Job(kJobOnePdf, {TiffPages("in/big.tif", {big}), small_tif});
    job.settings.colorTif = 2;
    FileListJobResult r;
    {
        const test::FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.ok());
        r = Run(job);
    }

    const std::string out = dir_ / "out/out.pdf";
    const std::string why = std::string("cannot write: ") + std::strerror(EFBIG);
    EXPECT_EQ(Statuses(job), (std::vector<std::string>{"Failed", "Failed"}));
    EXPECT_EQ(reasons_[0], why);
    EXPECT_EQ(reasons_[1], out + ": " + why);
    EXPECT_EQ(r.message, "The image could not be added:\n" + small_tif + ": " + out + ": " + why);
    EXPECT_EQ(tess::common::FailureLine(r.output_failure), out + ": " + why);
    EXPECT_FALSE(std::filesystem::exists(out));
}

// The two jobs' document settings: the file-list job sends its JPEG quality and
// producer; the watched-folder job sends neither (the API's default quality, our
// producer).
TEST_F(FileListJobTest, DocumentSettingsOfBothJobs) {
    struct Case {
        JobSettingsFlavour flavour;
        int quality;
        const char* producer;
    };
    ConvertSettings s = Defaults();
    s.quality = 33;
    s.producer = "Mine";
    const int api_default = [] {
        int h = ConvCreateDocument("/dev/null");
        int q = ConvGetInfo(h, CONV_INFO_JPEG_QUALITY, 0, 0, nullptr, nullptr);
        ConvCloseDocument(h);
        return q;
    }();
    const Case cases[] = {
        {JobSettingsFlavour::kFileList, 33, "Mine"},
        {JobSettingsFlavour::kWatchedFolder, api_default, kJobDefaultProducer},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string pdf = test::TestPdfPath("jobs-settings-flavour-" + std::to_string(n++));
        int h = ConvCreateDocument(pdf.c_str());
        ASSERT_GT(h, 0);
        JobApplyDocumentSettings(h, JobDocumentSettingsOf(s, c.flavour));
        EXPECT_EQ(ConvGetInfo(h, CONV_INFO_JPEG_QUALITY, 0, 0, nullptr, nullptr), c.quality);
        ConvSetParam(h, CONV_PAGE, 100, 100, nullptr, nullptr);
        ConvSetParam(h, CONV_PAGE, 0, 0, nullptr, nullptr);
        ASSERT_EQ(ConvCloseDocument(h), 1);
        ASSERT_TRUE(PdfIsClean(pdf));
        EXPECT_EQ(test::PdfFacts(pdf)["info"]["Producer"], c.producer);
    }
}

}  // namespace
}  // namespace tess::jobs
