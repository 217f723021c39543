// BigTIFF files are TIFF: detected as such, counted page by page and converted
// exactly like the classic file with the same pages.
#include <tiffio.h>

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

std::vector<TiffPage> MixedPages() {
    TiffPage fax;
    fax.kind = PageKind::kBilevel;
    fax.compression = COMPRESSION_CCITTFAX4;
    fax.width = 96;
    fax.height = 40;
    TiffPage colour;
    colour.kind = PageKind::kRgb;
    colour.compression = COMPRESSION_LZW;
    colour.width = 50;
    colour.height = 30;
    colour.rowsPerStrip = 8;
    colour.seed = 3;
    return {fax, colour};
}

// Converts `tif` with lossless classes and returns the PDF written.
std::string Convert(const std::string& tif, const std::string& name) {
    std::string pdf = TestPdfPath(name);
    int h = ConvCreateDocument(pdf.c_str());
    EXPECT_GT(h, 0);
    ConvSetParam(h, CONV_COMPRESSION, 3, 0, "lzw", nullptr);
    EXPECT_EQ(ConvAddImageFile(h, tif.c_str()), 1) << name;
    EXPECT_EQ(ConvCloseDocument(h), 1);
    return pdf;
}

TEST(BigTiff, ConvertedLikeTheClassicFile) {
    ScratchDir dir;
    const std::vector<TiffPage> pages = MixedPages();
    ASSERT_TRUE(WriteTiff(dir / "classic.tif", pages));
    std::string classic = Convert(dir / "classic.tif", "api_bigtiff_classic");
    ASSERT_TRUE(PdfIsClean(classic));
    const std::vector<std::string> classic_filters = ImageFilters(classic);

    for (const char* mode : {"w8", "w8b"}) {
        SCOPED_TRACE(mode);
        std::string tif = dir / (std::string(mode) + ".tif");
        ASSERT_TRUE(WriteTiff(tif, pages, mode));
        std::string head = ReadFile(tif).substr(0, 4);
        ASSERT_TRUE(head == std::string("II\x2B\0", 4) || head == std::string("MM\0\x2B", 4));

        EXPECT_EQ(ConvDetectImageFormat(tif.c_str()), CONV_FORMAT_TIFF);
        int width = 0, height = 0;
        EXPECT_EQ(ConvGetInfo(0, CONV_INFO_PAGE_COUNT, 0, 0, tif.data(), nullptr), 2);
        ConvGetInfo(0, CONV_INFO_IMAGE_SIZE, Out(width), Out(height), tif.data(), nullptr);
        EXPECT_EQ(width, 96);
        EXPECT_EQ(height, 40);

        std::string pdf = Convert(tif, std::string("api_bigtiff_") + mode);
        ASSERT_TRUE(PdfIsClean(pdf));
        ASSERT_EQ(PdfPageCount(pdf), 2);
        // The fax page still passes through as CCITT data.
        EXPECT_EQ(ImageFilters(pdf), classic_filters);
        for (size_t i = 0; i < pages.size(); ++i) {
            Raster rendered;
            ASSERT_TRUE(RenderPage(pdf, static_cast<int>(i + 1), pages[i].width, pages[i].height,
                                   rendered));
            EXPECT_EQ(DifferentPixels(rendered, ExpectedPixels(pages[i])), 0) << "page " << i + 1;
        }
    }
}

}  // namespace
