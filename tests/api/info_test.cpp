// ConvGetInfo: file queries without a handle, the output-address rules, and the
// document queries.
#include <tiffio.h>

#include <cstdint>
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

std::string TwoPageTiff(const ScratchDir& dir) {
    std::string path = dir / "two.tif";
    TiffPage a{PageKind::kBilevel, 64, 48, COMPRESSION_CCITTFAX4};
    TiffPage b{PageKind::kRgb, 30, 20, COMPRESSION_LZW};
    EXPECT_TRUE(WriteTiff(path, {a, b}));
    return path;
}

TEST(FileQueries, TiffPagesSizesAndDepthsWithoutAHandle) {
    ScratchDir dir;
    std::string tif = TwoPageTiff(dir);
    const char* s = tif.c_str();
    EXPECT_EQ(ConvGetInfo(0, CONV_INFO_PAGE_COUNT, 0, 0, const_cast<char*>(s), nullptr), 2);
    int w = -1, h = -1;
    EXPECT_EQ(ConvGetInfo(0, CONV_INFO_IMAGE_SIZE, Out(w), Out(h), const_cast<char*>(s), "2"), 30);
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 20);
    // An output not wanted is passed as 0 (or any small number) and left alone.
    w = h = -1;
    EXPECT_EQ(ConvGetInfo(0, CONV_INFO_IMAGE_SIZE, 0, Out(h), const_cast<char*>(s), nullptr), 64);
    EXPECT_EQ(h, 48);
    EXPECT_EQ(ConvGetInfo(0, CONV_INFO_IMAGE_HEIGHT, 7, 999, const_cast<char*>(s), "1"), 48);
    // A page beyond the file answers 0 and writes 0 to both outputs.
    w = h = -1;
    EXPECT_EQ(ConvGetInfo(0, CONV_INFO_IMAGE_SIZE, Out(w), Out(h), const_cast<char*>(s), "3"), 0);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(ConvGetInfo(0, CONV_INFO_BITS_PER_PIXEL, 0, 0, const_cast<char*>(s), "2"), 24);
    int x = 0, y = 0;
    EXPECT_EQ(ConvGetInfo(0, CONV_INFO_XDPI, Out(x), Out(y), const_cast<char*>(s), nullptr), 200);
    EXPECT_EQ(y, 200);
}

TEST(FileQueries, CentimetreResolutionIsRoundedToDotsPerInch) {
    ScratchDir dir;
    std::string path = dir / "cm.tif";
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 8);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 1);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_CENTIMETER);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, 118.11f);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, 40.0f);
    unsigned char row[8] = {};
    TIFFWriteScanline(tif, row, 0, 0);
    TIFFClose(tif);
    int x = 0, y = 0;
    char* s = const_cast<char*>(path.c_str());
    EXPECT_EQ(ConvGetInfo(0, CONV_INFO_XDPI, Out(x), Out(y), s, nullptr), 300);
    EXPECT_EQ(ConvGetInfo(0, CONV_INFO_YDPI, Out(x), Out(y), s, nullptr), 102);  // 101.6
}

TEST(FileQueries, OtherFormatsAndFilesThatAreNoImages) {
    ScratchDir dir;
    std::string png = dir / "one.png";
    ASSERT_TRUE(WriteWithGm(png, TestPicture(40, 30)));
    std::string psd = dir / "x.psd";
    WriteFile(psd, std::string("8BPS\0\1", 6) + std::string(40, '\0'));
    std::string junk = dir / "junk.dat";
    WriteFile(junk, "not an image at all");
    auto q = [](int code, const std::string& path, int* a = nullptr, int* b = nullptr) {
        return ConvGetInfo(0, code, a ? Out(*a) : 0, b ? Out(*b) : 0,
                           const_cast<char*>(path.c_str()), nullptr);
    };
    EXPECT_EQ(q(CONV_INFO_PAGE_COUNT, png), 1);
    int w = 0, h = 0;
    EXPECT_EQ(q(CONV_INFO_IMAGE_SIZE, png, &w, &h), 40);
    EXPECT_EQ(h, 30);
    EXPECT_EQ(q(CONV_INFO_BITS_PER_PIXEL, png), 24);
    EXPECT_EQ(q(CONV_INFO_PAGE_COUNT, psd), 0);
    EXPECT_EQ(q(CONV_INFO_PAGE_COUNT, junk), 0);
    EXPECT_EQ(q(CONV_INFO_PAGE_COUNT, dir.path()), 0);
    EXPECT_EQ(q(CONV_INFO_PAGE_COUNT, dir / "missing.tif"), 0);
    w = h = 5;
    EXPECT_EQ(q(CONV_INFO_IMAGE_SIZE, junk, &w, &h), 0);
    EXPECT_EQ(w, 5);  // answered 0 before reading: nothing written
    EXPECT_EQ(ConvGetInfo(0, CONV_INFO_PAGE_COUNT, 0, 0, nullptr, nullptr), 0);
}

TEST(FileQueries, DamagedTiffsAnswerWithoutCrashing) {
    ScratchDir dir;
    std::string good = TwoPageTiff(dir);
    std::string bytes = ReadFile(good);
    std::string cut = dir / "cut.tif";
    WriteFile(cut, bytes.substr(0, 12));
    std::string loop = dir / "loop.tif";
    // A header whose first directory offset points at the header itself.
    WriteFile(loop, std::string("II*\0\0\0\0\0", 8));
    for (const std::string& p : {cut, loop}) {
        int w = 0, h = 0;
        char* s = const_cast<char*>(p.c_str());
        EXPECT_GE(ConvGetInfo(0, CONV_INFO_PAGE_COUNT, 0, 0, s, nullptr), 0);
        EXPECT_EQ(ConvGetInfo(0, CONV_INFO_IMAGE_SIZE, Out(w), Out(h), s, "1"), 0);
    }
}

// Sets the next-directory link of the directory at `at` in a TIFF file's bytes.
void SetNextLink(std::string& bytes, uint64_t at, uint64_t next) {
    const bool little = bytes[0] == 'I';
    const bool big = static_cast<uint8_t>(bytes[little ? 2 : 3]) == 43;
    const size_t link_size = big ? 8 : 4;
    const uint64_t link = TiffNextLinkAt(bytes, at);
    for (size_t i = 0; i < link_size; ++i)
        bytes[static_cast<size_t>(link) + (little ? i : link_size - 1 - i)] =
            static_cast<char>(next >> (8 * i));
}

// A multi-page TIFF whose chain of directories breaks off (the file cut inside a
// directory or inside a link, a link past its end or back to an earlier page)
// counts the pages that can be read, and the count tells why the file is not
// whole; adding the whole file places those pages and answers 0 with the same
// reason.
TEST(FileQueries, ATiffWhosePagesBreakOffSaysWhyWithItsCount) {
    ScratchDir dir;
    std::vector<TiffPage> pages(3, TiffPage{PageKind::kBilevel, 64, 48, COMPRESSION_CCITTFAX4});
    for (int i = 0; i < 3; ++i) pages[static_cast<size_t>(i)].seed = i;
    struct Case {
        const char* name;
        const char* mode;  // of the file written through libtiff
        const char* damage;
        int count;
        std::string why;
    };
    const Case cases[] = {
        {"whole", "w", "", 3, ""},
        {"cut inside page 3's directory", "w", "cut", 2,
         "page 3: the file ends inside its page directory"},
        {"the same, big-endian BigTIFF", "w8b", "cut", 2,
         "page 3: the file ends inside its page directory"},
        {"cut where page 3's directory begins", "wb", "cut at", 2,
         "page 3: its page directory lies past the end of the file"},
        {"page 2 links past the end", "w", "past", 2,
         "page 3: its page directory lies past the end of the file"},
        {"page 3 links back to page 1", "w8", "loop", 3,
         "page 4: the page directories loop back to page 1"},
        // The page whose link is cut is whole; what followed it is lost.
        {"cut inside page 2's link, big-endian", "wb", "cut link", 2,
         "page 2: the file ends inside its link to the next page directory"},
        {"cut inside page 3's link, BigTIFF", "w8", "cut link", 3,
         "page 3: the file ends inside its link to the next page directory"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string written = dir / ("whole" + std::to_string(n) + ".tif");
        ASSERT_TRUE(WriteTiff(written, pages, c.mode));
        const std::vector<uint64_t> at = TiffDirectoryOffsets(written);
        ASSERT_EQ(at.size(), 3u);
        std::string bytes = ReadFile(written);
        const std::string damage = c.damage;
        if (damage == "cut") bytes.resize(static_cast<size_t>(at[2]) + 20);
        if (damage == "cut at") bytes.resize(static_cast<size_t>(at[2]));
        if (damage == "past") SetNextLink(bytes, at[1], bytes.size() + 4096);
        if (damage == "loop") SetNextLink(bytes, at[2], at[0]);
        if (damage == "cut link")
            bytes.resize(static_cast<size_t>(TiffNextLinkAt(bytes, at[c.count - 1])) + 2);
        const std::string path = dir / ("damaged" + std::to_string(n++) + ".tif");
        WriteFile(path, bytes);
        char* s = const_cast<char*>(path.c_str());

        EXPECT_EQ(ConvGetInfo(0, CONV_INFO_PAGE_COUNT, 0, 0, s, nullptr), c.count);
        EXPECT_EQ(std::string(ConvGetLastFailure()), c.why);
        // Asked again (the file's directories are then known), the same answer.
        EXPECT_EQ(ConvGetInfo(0, CONV_INFO_PAGE_COUNT, 0, 0, s, nullptr), c.count);
        EXPECT_EQ(std::string(ConvGetLastFailure()), c.why);
        int w = 0, h = 0;
        EXPECT_EQ(ConvGetInfo(0, CONV_INFO_IMAGE_SIZE, Out(w), Out(h), s, "2"), 64);
        EXPECT_EQ(std::string(ConvGetLastFailure()), "");

        const std::string pdf = TestPdfPath("api_info_broken_chain_" + std::to_string(n));
        int handle = ConvCreateDocument(pdf.c_str());
        ASSERT_GT(handle, 0);
        EXPECT_EQ(ConvAddImageFile(handle, s), c.why.empty() ? 1 : 0);
        EXPECT_EQ(std::string(ConvGetLastFailure()), c.why);
        ASSERT_EQ(ConvCloseDocument(handle), 1);
        ASSERT_TRUE(PdfIsClean(pdf));
        EXPECT_EQ(PdfPageCount(pdf), c.count);
    }
}

TEST(DocumentQueries, PageSizeSettingsAndNullOutputs) {
    std::string path = TestPdfPath("api_info_document");
    int doc = ConvCreateDocument(path.c_str());
    ASSERT_GT(doc, 0);
    int w = 0, h = 0;
    EXPECT_EQ(ConvGetInfo(doc, CONV_INFO_PAGE_SIZE, Out(w), Out(h), nullptr, nullptr), 594);
    EXPECT_EQ(h, 792);
    char height[] = "HEIGHT";
    EXPECT_EQ(ConvGetInfo(doc, CONV_INFO_PAGE_SIZE, 0, 0, height, nullptr), 792);
    // The setting queries always write, but a null address must not crash.
    for (int code : {CONV_INFO_DESKEW, CONV_INFO_FLAG_127, CONV_INFO_JPEG_QUALITY})
        EXPECT_EQ(ConvGetInfo(doc, code, 0, 0, nullptr, nullptr), 0);
    EXPECT_EQ(ConvGetInfo(doc, CONV_INFO_IMAGE_PAGE_RANGE, 0, 0, nullptr, nullptr), 1);
    EXPECT_EQ(ConvGetInfo(doc, CONV_INFO_TEXT_WIDTH, 999, 10, nullptr, nullptr), 0);
    for (int code : {207, 208, 216, 249, 252, 200})
        EXPECT_EQ(ConvGetInfo(doc, code, Out(w), Out(h), nullptr, nullptr), 0);

    EXPECT_EQ(ConvGetInfo(doc, CONV_INFO_TOTAL_PAGES, 0, 0, nullptr, nullptr), 0);
    ASSERT_EQ(ConvSetParam(doc, CONV_PAGE, 2, 2, nullptr, nullptr), 1);
    ASSERT_EQ(ConvSetParam(doc, CONV_PAGE, 0, 0, nullptr, nullptr), 1);
    ASSERT_EQ(ConvSetParam(doc, CONV_PAGE, 2, 2, nullptr, nullptr), 1);
    ASSERT_EQ(ConvSetParam(doc, CONV_PAGE, 0, 0, nullptr, nullptr), 1);
    EXPECT_EQ(ConvGetInfo(doc, CONV_INFO_TOTAL_PAGES, 0, 0, nullptr, nullptr), 2);
    EXPECT_EQ(ConvCloseDocument(doc), 1);
    EXPECT_TRUE(PdfIsClean(path));
}

}  // namespace

namespace {

// Formats other than TIFF report the library's resolution, and 72 dpi where the file
// holds none.
TEST(FileQueries, ResolutionOfOtherFormatsFallsBackTo72) {
    ScratchDir dir;
    std::string png = dir / "dense.png";
    ASSERT_TRUE(
        WriteWithGm(png, TestPicture(8, 8), {"-units", "PixelsPerInch", "-density", "150x300"}));
    std::string pgx = dir / "plain.pgx";
    WriteFile(pgx, std::string("PG ML + 8 4 2\n") + std::string(8, '\x40'));
    struct Case {
        std::string file;
        int x, y;
    } cases[] = {{png, 150, 300}, {pgx, 72, 72}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        int x = 0, y = 0;
        char* s = const_cast<char*>(c.file.c_str());
        EXPECT_EQ(ConvGetInfo(0, CONV_INFO_XDPI, Out(x), Out(y), s, nullptr), c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(ConvGetInfo(0, CONV_INFO_YDPI, 0, 0, s, nullptr), c.y);
    }
}

}  // namespace
