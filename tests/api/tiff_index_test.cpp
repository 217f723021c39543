// Long TIFF files: reaching page N costs the same wherever N lies, so a file of many
// pages converts in time linear in its page count; a file changed between calls is
// read as it is now.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "api/api_test_util.h"
#include "api/conv.h"
#include "api/fixtures.h"
#include "image_readers/tiff_index.h"
#include "image_readers/tiff_keep.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

namespace {

using namespace tess::test;

std::vector<TiffPage> FaxPages(int count, int width = 16, int height = 16) {
    std::vector<TiffPage> pages;
    for (int i = 0; i < count; ++i) {
        TiffPage p;
        p.width = width;
        p.height = height;
        p.compression = 4;  // Group 4: passed through
        p.seed = i;
        pages.push_back(p);
    }
    return pages;
}

struct Cost {
    int64_t reads = 0;
    int64_t builds = 0;
    int64_t slowSelects = 0;
    int64_t opens = 0;
};

// What tessaline-cli does for each page of a file: the page count once, then per page
// its pixel size and the page itself placed by a one-page range.
Cost ConvertPageByPage(const std::string& tif, const std::string& pdf, int pages) {
    const tess::image_readers::TiffIndexCounters before =
        tess::image_readers::GetTiffIndexCounters();
    const int64_t readsBefore = ReadCalls();
    const int64_t opensBefore = tess::image_readers::TiffKeepOpenCount();
    std::string path = tif;
    int h = ConvCreateDocument(pdf.c_str());
    EXPECT_NE(h, 0);
    EXPECT_EQ(ConvGetInfo(0, CONV_INFO_PAGE_COUNT, 0, 0, path.data(), nullptr), pages);
    for (int page = 1; page <= pages; ++page) {
        int w = 0, hh = 0;
        ConvGetInfo(0, CONV_INFO_IMAGE_SIZE, Out(w), Out(hh), path.data(),
                    std::to_string(page).c_str());
        EXPECT_EQ(w, 16) << page;
        ConvSetParam(h, CONV_IMAGE_PAGE_RANGE, page, 1, nullptr, nullptr);
        EXPECT_EQ(ConvAddImageFile(h, path.c_str()), 1) << page;
    }
    EXPECT_EQ(ConvCloseDocument(h), 1);
    const tess::image_readers::TiffIndexCounters after =
        tess::image_readers::GetTiffIndexCounters();
    return {ReadCalls() - readsBefore, after.builds - before.builds,
            after.slowSelects - before.slowSelects,
            tess::image_readers::TiffKeepOpenCount() - opensBefore};
}

TEST(LongTiff, PageByPageCostIsLinearInThePageCount) {
    ASSERT_GT(ReadCalls(), 0);
    ScratchDir dir;
    const int small = 50, large = 200;
    const std::string a = dir / "short.tif", b = dir / "long.tif";
    ASSERT_TRUE(WriteTiff(a, FaxPages(small)));
    ASSERT_TRUE(WriteTiff(b, FaxPages(large)));
    // A file is indexed for good only once it has stood still for a moment.
    std::this_thread::sleep_for(std::chrono::nanoseconds(tess::platform::kSettledNs) * 3 / 2);
    const std::string pdfA = TestPdfPath("long_tiff_50"), pdfB = TestPdfPath("long_tiff_200");
    const Cost ca = ConvertPageByPage(a, pdfA, small);
    const Cost cb = ConvertPageByPage(b, pdfB, large);
    EXPECT_TRUE(PdfIsClean(pdfA));
    EXPECT_TRUE(PdfIsClean(pdfB));
    EXPECT_EQ(static_cast<int>(ListImages(pdfB).size()), large);

    // Each file is walked once, however many times its pages are asked for.
    EXPECT_EQ(ca.builds, 1);
    EXPECT_EQ(cb.builds, 1);
    EXPECT_EQ(ca.slowSelects + cb.slowSelects, 0);
    // The size query, the probe and the loader of each page take turns on one handle:
    // each file is opened once.
    EXPECT_EQ(ca.opens, 1);
    EXPECT_EQ(cb.opens, 1);
    // Four times the pages, about four times the reads: a walk from the first page
    // for every page would make it sixteen.
    EXPECT_LT(cb.reads, ca.reads * 4 * 5 / 4) << ca.reads << " then " << cb.reads;
}

TEST(LongTiff, AFileChangedBetweenCallsIsReadAsItIsNow) {
    ScratchDir dir;
    std::string path = dir / "scan.tif";
    ASSERT_TRUE(WriteTiff(path, FaxPages(3)));
    // Settled, so that its index and its open handle are kept for the next calls.
    std::this_thread::sleep_for(std::chrono::nanoseconds(tess::platform::kSettledNs) * 3 / 2);
    EXPECT_EQ(ConvGetInfo(0, CONV_INFO_PAGE_COUNT, 0, 0, path.data(), nullptr), 3);
    int w = 0, h = 0;
    ConvGetInfo(0, CONV_INFO_IMAGE_SIZE, Out(w), Out(h), path.data(), "3");
    EXPECT_EQ(w, 16);

    // Rewritten in place with more and larger pages, then replaced by another file:
    // offsets kept from the old file must not be used for either.
    const struct Case {
        const char* how;
        int pages, width;
    } cases[] = {{"rewritten", 5, 40}, {"replaced", 2, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        if (std::string(c.how) == "replaced") {
            const std::string other = dir / "other.tif";
            ASSERT_TRUE(WriteTiff(other, FaxPages(c.pages, c.width, c.width)));
            ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
        } else {
            ASSERT_TRUE(WriteTiff(path, FaxPages(c.pages, c.width, c.width)));
        }
        EXPECT_EQ(ConvGetInfo(0, CONV_INFO_PAGE_COUNT, 0, 0, path.data(), nullptr), c.pages);
        w = h = 0;
        ConvGetInfo(0, CONV_INFO_IMAGE_SIZE, Out(w), Out(h), path.data(),
                    std::to_string(c.pages).c_str());
        EXPECT_EQ(w, c.width);
        const std::string pdf = TestPdfPath(std::string("changed_tiff_") + c.how);
        int doc = ConvCreateDocument(pdf.c_str());
        ASSERT_NE(doc, 0);
        ConvSetParam(doc, CONV_IMAGE_PAGE_RANGE, c.pages, 1, nullptr, nullptr);
        EXPECT_EQ(ConvAddImageFile(doc, path.c_str()), 1);
        ASSERT_EQ(ConvCloseDocument(doc), 1);
        EXPECT_TRUE(PdfIsClean(pdf));
        const std::vector<ListedImage> images = ListImages(pdf);
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].width, c.width);
    }
}

}  // namespace
