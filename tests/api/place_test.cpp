// Placing images into the box, pages that images open for themselves, and lines.
#include <tiffio.h>

#include <clocale>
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

// A 1-bit Group 4 page, all black, of any size (cheap even when huge).
std::string BlackTiff(const ScratchDir& dir, const std::string& name, int w, int h, int pages = 1) {
    std::string path = dir / name;
    TIFF* t = TIFFOpen(path.c_str(), "w");
    std::vector<unsigned char> row((w + 7) / 8, 0xFF);
    for (int p = 0; p < pages; ++p) {
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, h);
        for (int y = 0; y < h; ++y) TIFFWriteScanline(t, row.data(), y, 0);
        TIFFWriteDirectory(t);
    }
    TIFFClose(t);
    return path;
}

bool IsBlack(const Rgb8& c) {
    return c.r < 30 && c.g < 30 && c.b < 30;
}

// Black pixels of a render must be exactly the rectangle [x0, x1) x [y0, y1).
int64_t PixelsOutsideRect(const Raster& r, int x0, int y0, int x1, int y1) {
    int64_t wrong = 0;
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
            wrong += IsBlack(r.at(x, y)) != inside;
        }
    return wrong;
}

TEST(Placement, AHugeImageMakesAPageOfAtMost14400Points) {
    ScratchDir dir;
    std::string tif = BlackTiff(dir, "wide.tif", 20000, 100);
    std::string pdf = TestPdfPath("api_place_huge");
    int h = ConvCreateDocument(pdf.c_str());
    EXPECT_EQ(ConvAddImageFile(h, tif.c_str()), 1);
    ASSERT_EQ(ConvCloseDocument(h), 1);
    ASSERT_TRUE(PdfIsClean(pdf));
    double w = 0, hh = 0;
    ASSERT_TRUE(PageSize(pdf, 1, w, hh));
    EXPECT_EQ(w, 14400);
    EXPECT_EQ(hh, 72);
    // Drawn at scale 0.72: the 20000 x 100 image fills the page exactly.
    std::string text = QdfText(pdf);
    EXPECT_NE(text.find("0.72 0 0 0.72 0 0 cm"), std::string::npos);
    EXPECT_NE(text.find("20000 0 0 100 0 0 cm"), std::string::npos);
}

TEST(Placement, TheBoxSqueezesTheImageFromThePageTop) {
    ScratchDir dir;
    std::string tif = BlackTiff(dir, "small.tif", 200, 150);
    std::string pdf = TestPdfPath("api_place_box");
    int h = ConvCreateDocument(pdf.c_str());
    ASSERT_EQ(ConvSetParam(h, CONV_IMAGE_BOX, 10, 20, "100", "50.0"), 1);
    EXPECT_EQ(ConvAddImageFile(h, tif.c_str()), 1);
    ASSERT_EQ(ConvCloseDocument(h), 1);
    ASSERT_TRUE(PdfIsClean(pdf));
    double w = 0, hh = 0;
    ASSERT_TRUE(PageSize(pdf, 1, w, hh));
    EXPECT_EQ(w, 200);
    EXPECT_EQ(hh, 150);
    Raster r;
    ASSERT_TRUE(RenderPage(pdf, 1, 200, 150, r));
    EXPECT_EQ(PixelsOutsideRect(r, 10, 20, 110, 70), 0);
}

// Box sizes arrive as decimal texts: anything that is not a finite number means the
// natural size, never a scale of infinity or nothing.
TEST(Placement, BoxTextsThatAreNoFiniteNumbersMeanTheNaturalSize) {
    ScratchDir dir;
    std::string tif = BlackTiff(dir, "small.tif", 40, 30);
    const char* texts[] = {"inf", "-infinity", "nan", "1e999", "abc", ""};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::string pdf = TestPdfPath("api_place_box_text");
        int h = ConvCreateDocument(pdf.c_str());
        ASSERT_EQ(ConvSetParam(h, CONV_PAGE, 100, 80, nullptr, nullptr), 1);
        ASSERT_EQ(ConvSetParam(h, CONV_IMAGE_BOX, 10, 20, text, text), 1);
        EXPECT_EQ(ConvAddImageFile(h, tif.c_str()), 1);
        ASSERT_EQ(ConvCloseDocument(h), 1);
        ASSERT_TRUE(PdfIsClean(pdf));
        Raster r;
        ASSERT_TRUE(RenderPage(pdf, 1, 100, 80, r));
        EXPECT_EQ(PixelsOutsideRect(r, 10, 20, 50, 50), 0);
    }
}

// A caller that runs under a locale with a decimal comma (the dialog program takes
// the desktop's) still has "50.5" read as fifty and a half.
TEST(Placement, BoxTextsReadTheSameUnderALocaleWithADecimalComma) {
    ScratchDir dir;
    std::string tif = BlackTiff(dir, "small.tif", 40, 30);
    std::string pdf = TestPdfPath("api_place_box_locale");
    const char* const old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string kept = old ? old : "C";
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr) << "locales-all is missing";
    int h = ConvCreateDocument(pdf.c_str());
    ASSERT_EQ(ConvSetParam(h, CONV_PAGE, 100, 80, nullptr, nullptr), 1);
    ASSERT_EQ(ConvSetParam(h, CONV_IMAGE_BOX, 10, 20, "50.5", "40.5"), 1);
    EXPECT_EQ(ConvAddImageFile(h, tif.c_str()), 1);
    const int closed = ConvCloseDocument(h);
    std::setlocale(LC_NUMERIC, kept.c_str());
    ASSERT_EQ(closed, 1);
    ASSERT_TRUE(PdfIsClean(pdf));
    // The 40 x 30 image is scaled to 50.5 x 40.5, not to 50 x 40.
    const std::string text = QdfText(pdf);
    EXPECT_NE(text.find(" 1.2625 0 0 1.35 0 0 cm "), std::string::npos) << text;
}

TEST(Placement, NaturalSizeAtTheTopLeftOfAnOpenPage) {
    ScratchDir dir;
    std::string tif = BlackTiff(dir, "small.tif", 40, 30, 3);
    std::string pdf = TestPdfPath("api_place_open_page");
    int h = ConvCreateDocument(pdf.c_str());
    ASSERT_EQ(ConvSetParam(h, CONV_PAGE, 595, 842, nullptr, nullptr), 1);
    ASSERT_EQ(ConvSetParam(h, CONV_IMAGE_BOX, 0, 0, nullptr, nullptr), 1);
    // Every page of the file goes into the page the caller opened.
    EXPECT_EQ(ConvAddImageFile(h, tif.c_str()), 1);
    ASSERT_EQ(ConvSetParam(h, CONV_PAGE, 0, 0, nullptr, nullptr), 1);
    ASSERT_EQ(ConvCloseDocument(h), 1);
    ASSERT_TRUE(PdfIsClean(pdf));
    EXPECT_EQ(PdfPageCount(pdf), 1);
    EXPECT_EQ(ListImages(pdf).size(), 3u);
    Raster r;
    ASSERT_TRUE(RenderPage(pdf, 1, 595, 842, r));
    EXPECT_EQ(PixelsOutsideRect(r, 0, 0, 40, 30), 0);
}

TEST(Placement, AnImagePageCarriesThePendingBookmark) {
    ScratchDir dir;
    std::string tif = BlackTiff(dir, "pages.tif", 30, 20, 2);
    std::string pdf = TestPdfPath("api_place_bookmark");
    int h = ConvCreateDocument(pdf.c_str());
    ASSERT_EQ(ConvSetParam(h, CONV_BOOKMARK, 0, 0, "Scan", nullptr), 1);
    EXPECT_EQ(ConvAddImageFile(h, tif.c_str()), 1);
    ASSERT_EQ(ConvCloseDocument(h), 1);
    ASSERT_TRUE(PdfIsClean(pdf));
    EXPECT_EQ(PdfPageCount(pdf), 2);
    EXPECT_EQ(OutlineTitles(pdf), std::vector<std::string>{"Scan"});
}

TEST(Lines, RangesColoursAndTheirOwnPage) {
    struct Case {
        int x1, y1, x2, y2, width, result;
    } cases[] = {
        {0, 0, 11399, 11399, 1000, 1}, {0, 0, 11400, 5, 1, 0},
        {-1, 0, 5, 5, 1, 0},           {0, 0, 5, 5, 0, 0},
        {0, 0, 5, 5, 1001, 0},
    };
    std::string pdf = TestPdfPath("api_lines");
    int h = ConvCreateDocument(pdf.c_str());
    ASSERT_GT(h, 0);
    for (const Case& c : cases)
        EXPECT_EQ(ConvAddLine(h, c.x1, c.y1, c.x2, c.y2, c.width, 0), c.result);
    ASSERT_EQ(ConvSetParam(h, CONV_PAGE, 0, 0, nullptr, nullptr), 1);
    // A line with no page open opens one of the current page size.
    EXPECT_EQ(ConvAddLine(h, 10, 100, 300, 100, 4, 255), 1);        // red
    EXPECT_EQ(ConvAddLine(h, 10, 200, 300, 200, 4, 255 << 16), 1);  // blue
    ASSERT_EQ(ConvCloseDocument(h), 1);
    ASSERT_TRUE(PdfIsClean(pdf));
    ASSERT_EQ(PdfPageCount(pdf), 2);
    double w = 0, hh = 0;
    ASSERT_TRUE(PageSize(pdf, 2, w, hh));
    EXPECT_EQ(w, 594);
    EXPECT_EQ(hh, 792);
    Raster r;
    ASSERT_TRUE(RenderPage(pdf, 2, 594, 792, r));
    EXPECT_EQ(r.at(150, 100), (Rgb8{255, 0, 0}));
    EXPECT_EQ(r.at(150, 200), (Rgb8{0, 0, 255}));
    EXPECT_EQ(r.at(150, 150), (Rgb8{255, 255, 255}));
    EXPECT_EQ(r.at(5, 100), (Rgb8{255, 255, 255}));
}

}  // namespace
