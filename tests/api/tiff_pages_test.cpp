// Every TIFF flavour through ConvAddImageFile: the compression chosen for each page's
// colour class reaches the PDF, and the page renders like its source.
#include <sys/inotify.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api/api_test_util.h"
#include "api/conv.h"
#include "api/fixtures.h"
#include "platform/temp_dir.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

namespace {

using namespace tess::test;

enum class Fidelity {
    kExact,  // lossless: pixel for pixel
    kNear,   // lossless after a depth reduction or alpha flattening: within 2 levels
    kJpeg,   // lossy: a PSNR floor
};

constexpr double kJpegPsnrFloor = 30;

struct TiffCase {
    const char* name;
    std::vector<TiffPage> pages;
    std::vector<const char*> classNames;  // classes 1, 2, 3; "" leaves the class unset
    std::vector<const char*> filters;     // image XObjects in file order
    Fidelity fidelity = Fidelity::kExact;
    int quality = 0;  // code 128
    int deskew = 0;   // code 126: 1-bit pages then go through the decoder
};

TiffPage P(PageKind kind, int compression, int photometric = -1) {
    TiffPage p;
    p.kind = kind;
    p.compression = compression;
    p.photometric = photometric;
    return p;
}

TiffPage WithPredictor(TiffPage p) {
    p.predictor = 2;
    return p;
}

TiffPage Banded(TiffPage p, int rows) {
    p.rowsPerStrip = rows;
    return p;
}

TiffPage LsbFirst(TiffPage p) {
    p.fillOrder = FILLORDER_LSB2MSB;
    return p;
}

TiffPage Seeded(TiffPage p, int seed, int w, int h) {
    p.seed = seed;
    p.width = w;
    p.height = h;
    return p;
}

constexpr int kWhiteIsZero = PHOTOMETRIC_MINISWHITE;
constexpr int kBlackIsZero = PHOTOMETRIC_MINISBLACK;
constexpr int kGreyPalette = PHOTOMETRIC_PALETTE;  // with a grey-ramp colour map
const char* kCcitt = "CCITTFaxDecode";
const char* kLzw = "LZWDecode";
const char* kFlate = "FlateDecode";
const char* kRle = "RunLengthDecode";
const char* kDct = "DCTDecode";

// The 48 bands of a one-row-a-strip page of the default height, each passed through.
std::vector<const char*> Kept48() {
    return std::vector<const char*>(48, kCcitt);
}

// Every class name over sources of both photometrics: whatever the name, a lossless
// page renders like its source, in the compression the name asks for.
std::vector<TiffCase> ClassNameCases() {
    using K = PageKind;
    static std::deque<std::string> names;  // the cases point into it
    struct Source {
        const char* tag;
        K kind;
        int compression, photometric;
    };
    struct Name {
        const char* name;
        size_t cls;
        const char* filter;
    };
    const Source sources[] = {
        {"bilevel_none_wiz", K::kBilevel, COMPRESSION_NONE, kWhiteIsZero},
        {"bilevel_none_biz", K::kBilevel, COMPRESSION_NONE, kBlackIsZero},
        {"bilevel_g4_wiz", K::kBilevel, COMPRESSION_CCITTFAX4, kWhiteIsZero},
        {"bilevel_g4_biz", K::kBilevel, COMPRESSION_CCITTFAX4, kBlackIsZero},
        {"grey8_none_wiz", K::kGrey8, COMPRESSION_NONE, kWhiteIsZero},
        {"grey8_lzw_biz", K::kGrey8, COMPRESSION_LZW, kBlackIsZero},
        {"rgb_none", K::kRgb, COMPRESSION_NONE, -1},
    };
    const Name classNames[] = {
        {"lzw", 0, kLzw},   {"zip", 0, kFlate},    {"g3", 0, kCcitt},     {"g4", 0, kCcitt},
        {"lzw", 1, kLzw},   {"zip", 1, kFlate},    {"packbits", 1, kRle}, {"lzw", 2, kLzw},
        {"zip", 2, kFlate}, {"packbits", 2, kRle},
    };
    std::vector<TiffCase> out;
    for (const Source& src : sources) {
        const size_t cls = src.kind == K::kBilevel ? 0 : src.kind == K::kGrey8 ? 1 : 2;
        for (const Name& n : classNames) {
            if (n.cls != cls) continue;
            names.push_back(std::string(src.tag) + "_as_" + n.name);
            TiffCase c{names.back().c_str(),
                       {P(src.kind, src.compression, src.photometric)},
                       {},
                       {n.filter}};
            c.classNames = {"", "", ""};
            c.classNames[cls] = n.name;
            out.push_back(c);
        }
    }
    return out;
}

std::vector<TiffCase> Cases() {
    using K = PageKind;
    std::vector<TiffCase> table = ClassNameCases();
    std::vector<TiffCase> listed = {
        // 1-bit pages with their own compression (no class name).
        {"g4_wiz", {P(K::kBilevel, COMPRESSION_CCITTFAX4, kWhiteIsZero)}, {}, {kCcitt}},
        {"g4_biz", {P(K::kBilevel, COMPRESSION_CCITTFAX4, kBlackIsZero)}, {}, {kCcitt}},
        {"g4_lsb_first", {LsbFirst(P(K::kBilevel, COMPRESSION_CCITTFAX4))}, {}, {kCcitt}},
        {"g3_2d_wiz", {P(K::kBilevel, COMPRESSION_CCITTFAX3, kWhiteIsZero)}, {}, {kCcitt}},
        {"g3_2d_biz", {P(K::kBilevel, COMPRESSION_CCITTFAX3, kBlackIsZero)}, {}, {kCcitt}},
        {"mh_wiz", {P(K::kBilevel, COMPRESSION_CCITTRLE, kWhiteIsZero)}, {}, {kCcitt}},
        {"bilevel_lzw_wiz", {P(K::kBilevel, COMPRESSION_LZW, kWhiteIsZero)}, {}, {kLzw}},
        {"bilevel_lzw_biz", {P(K::kBilevel, COMPRESSION_LZW, kBlackIsZero)}, {}, {kLzw}},
        {"bilevel_zip_wiz",
         {P(K::kBilevel, COMPRESSION_ADOBE_DEFLATE, kWhiteIsZero)},
         {},
         {kFlate}},
        {"bilevel_zip_biz",
         {P(K::kBilevel, COMPRESSION_ADOBE_DEFLATE, kBlackIsZero)},
         {},
         {kFlate}},
        {"bilevel_none_wiz", {P(K::kBilevel, COMPRESSION_NONE, kWhiteIsZero)}, {}, {kFlate}},
        {"bilevel_none_biz", {P(K::kBilevel, COMPRESSION_NONE, kBlackIsZero)}, {}, {kFlate}},
        {"bilevel_packbits", {P(K::kBilevel, COMPRESSION_PACKBITS)}, {}, {kRle}},
        // The same, decoded and written again (as skew correction needs them).
        {"g4_decoded",
         {P(K::kBilevel, COMPRESSION_CCITTFAX4)},
         {},
         {kCcitt},
         Fidelity::kExact,
         0,
         1},
        {"mh_biz_decoded",
         {P(K::kBilevel, COMPRESSION_CCITTRLE, kBlackIsZero)},
         {},
         {kCcitt},
         Fidelity::kExact,
         0,
         1},
        {"zip_wiz_decoded",
         {P(K::kBilevel, COMPRESSION_ADOBE_DEFLATE, kWhiteIsZero)},
         {},
         {kFlate},
         Fidelity::kExact,
         0,
         1},
        // 1-bit pages under each class-1 name.
        {"g4_as_zip", {P(K::kBilevel, COMPRESSION_CCITTFAX4)}, {"zip"}, {kFlate}},
        {"lzw_as_g4", {P(K::kBilevel, COMPRESSION_LZW, kBlackIsZero)}, {"g4"}, {kCcitt}},
        {"none_as_g3", {P(K::kBilevel, COMPRESSION_NONE)}, {"g3"}, {kCcitt}},
        {"g4_as_lzw", {P(K::kBilevel, COMPRESSION_CCITTFAX4)}, {"lzw"}, {kLzw}},
        {"zip_as_g4", {P(K::kBilevel, COMPRESSION_ADOBE_DEFLATE)}, {"g4"}, {kCcitt}},
        // Own compressions that cannot be written again fall back to Group 4 or LZW.
        {"bilevel_lzma_own", {P(K::kBilevel, COMPRESSION_LZMA)}, {}, {kCcitt}},
        {"grey8_zstd_own", {P(K::kGrey8, COMPRESSION_ZSTD)}, {}, {kLzw}},
        {"rgb_zstd_own", {P(K::kRgb, COMPRESSION_ZSTD)}, {}, {kLzw}},
        // Two colours that are not black and white keep their colours.
        {"palette_1bit", {P(K::kPalette1, COMPRESSION_LZW)}, {"g4"}, {kDct}, Fidelity::kJpeg},
        {"palette_1bit_own", {P(K::kPalette1, COMPRESSION_LZW)}, {}, {kLzw}},
        // Grey.
        {"grey4_lzw", {P(K::kGrey4, COMPRESSION_LZW)}, {}, {kLzw}},
        {"grey8_lzw_biz", {P(K::kGrey8, COMPRESSION_LZW, kBlackIsZero)}, {}, {kLzw}},
        {"grey8_lzw_wiz", {P(K::kGrey8, COMPRESSION_LZW, kWhiteIsZero)}, {}, {kLzw}},
        {"grey8_lzw_predictor", {WithPredictor(P(K::kGrey8, COMPRESSION_LZW))}, {}, {kLzw}},
        {"grey8_zip_wiz", {P(K::kGrey8, COMPRESSION_ADOBE_DEFLATE, kWhiteIsZero)}, {}, {kFlate}},
        {"grey8_none", {P(K::kGrey8, COMPRESSION_NONE)}, {}, {kFlate}},
        {"grey8_as_jpeg", {P(K::kGrey8, COMPRESSION_LZW)}, {"", "jpeg"}, {kDct}, Fidelity::kJpeg},
        {"grey8_as_packbits", {P(K::kGrey8, COMPRESSION_LZW)}, {"", "packbits"}, {kRle}},
        {"grey8_as_zip", {P(K::kGrey8, COMPRESSION_LZW)}, {"", "zip"}, {kFlate}},
        {"grey8_jpeg_in_tiff", {P(K::kGrey8, COMPRESSION_JPEG)}, {}, {kDct}, Fidelity::kJpeg},
        // A palette that is the grey ramp makes a grey page, under the class-2 name.
        {"grey_palette_own", {P(K::kGrey8, COMPRESSION_LZW, kGreyPalette)}, {}, {kLzw}},
        {"grey_palette_as_zip",
         {P(K::kGrey8, COMPRESSION_LZW, kGreyPalette)},
         {"g4", "zip", "jpeg"},
         {kFlate}},
        // Skew correction changes 1-bit pages only: a grey page still passes through.
        {"grey8_deskew", {P(K::kGrey8, COMPRESSION_LZW)}, {}, {kLzw}, Fidelity::kExact, 0, 1},
        {"grey16_lzw", {P(K::kGrey16, COMPRESSION_LZW)}, {}, {kLzw}, Fidelity::kNear},
        // An 8-bit colour palette becomes a JPEG whatever the class-2 name.
        {"palette8_lzw", {P(K::kPalette8, COMPRESSION_LZW)}, {"", "zip"}, {kDct}, Fidelity::kJpeg},
        // Colour.
        {"rgb_lzw", {P(K::kRgb, COMPRESSION_LZW)}, {}, {kLzw}},
        {"rgb_lzw_predictor", {WithPredictor(P(K::kRgb, COMPRESSION_LZW))}, {}, {kLzw}},
        {"rgb_zip", {P(K::kRgb, COMPRESSION_ADOBE_DEFLATE)}, {}, {kFlate}},
        {"rgb_none", {P(K::kRgb, COMPRESSION_NONE)}, {}, {kFlate}},
        {"rgb_packbits", {P(K::kRgb, COMPRESSION_PACKBITS)}, {}, {kRle}},
        {"rgb_jpeg_in_tiff", {P(K::kRgb, COMPRESSION_JPEG)}, {}, {kDct}, Fidelity::kJpeg},
        {"rgb_as_jpeg_q50",
         {P(K::kRgb, COMPRESSION_LZW)},
         {"", "", "jpg"},
         {kDct},
         Fidelity::kJpeg,
         50},
        {"rgb_as_packbits", {P(K::kRgb, COMPRESSION_LZW)}, {"", "", "packbits"}, {kRle}},
        {"rgb_as_lzw", {P(K::kRgb, COMPRESSION_ADOBE_DEFLATE)}, {"", "", "lzw"}, {kLzw}},
        {"rgb16_lzw", {P(K::kRgb16, COMPRESSION_LZW)}, {}, {kLzw}, Fidelity::kNear},
        // Floating-point and 16-bit palette pages are reduced to 8 bits like 16-bit ones.
        {"grey_float_lzw", {P(K::kGreyFloat, COMPRESSION_LZW)}, {}, {kLzw}},
        {"grey_float_none_wiz", {P(K::kGreyFloat, COMPRESSION_NONE, kWhiteIsZero)}, {}, {kFlate}},
        {"rgb_double_zip", {P(K::kRgbDouble, COMPRESSION_ADOBE_DEFLATE)}, {}, {kFlate}},
        {"palette16_lzw", {P(K::kPalette16, COMPRESSION_LZW)}, {}, {kLzw}},
        {"rgba_lzw", {P(K::kRgba, COMPRESSION_LZW)}, {}, {kLzw}, Fidelity::kNear},
        // Alpha of every kind, associated or not, is drawn over white whatever the
        // compression the page gets.
        {"grey_alpha_lzw", {P(K::kGreyAlpha, COMPRESSION_LZW)}, {}, {kLzw}, Fidelity::kNear},
        {"grey_alpha_as_zip",
         {P(K::kGreyAlpha, COMPRESSION_NONE)},
         {"", "zip"},
         {kFlate},
         Fidelity::kNear},
        {"grey_alpha_as_jpeg",
         {P(K::kGreyAlpha, COMPRESSION_LZW)},
         {"", "jpeg"},
         {kDct},
         Fidelity::kJpeg},
        {"grey_alpha16_associated_zip",
         {P(K::kGreyAlpha16, COMPRESSION_ADOBE_DEFLATE)},
         {},
         {kFlate},
         Fidelity::kNear},
        {"rgba_associated_packbits",
         {P(K::kRgbaAssociated, COMPRESSION_PACKBITS)},
         {},
         {kRle},
         Fidelity::kNear},
        {"rgba_associated_as_lzw",
         {P(K::kRgbaAssociated, COMPRESSION_NONE)},
         {"", "", "lzw"},
         {kLzw},
         Fidelity::kNear},
        {"rgba_associated_as_jpeg",
         {P(K::kRgbaAssociated, COMPRESSION_LZW)},
         {"", "", "jpeg"},
         {kDct},
         Fidelity::kJpeg},
        {"rgba16_lzw", {P(K::kRgba16, COMPRESSION_LZW)}, {}, {kLzw}, Fidelity::kNear},
        // CIELab pages become sRGB, their D50 white adapted to sRGB's D65.
        {"lab_lzw", {P(K::kLab, COMPRESSION_LZW)}, {}, {kLzw}, Fidelity::kNear},
        {"lab16_none", {P(K::kLab16, COMPRESSION_NONE)}, {}, {kFlate}, Fidelity::kNear},
        {"cmyk_lzw", {P(K::kCmyk, COMPRESSION_LZW)}, {}, {kLzw}, Fidelity::kNear},
        // Several strips of a passed-through page become bands of their own.
        {"rgb_lzw_banded", {Banded(P(K::kRgb, COMPRESSION_LZW), 16)}, {}, {kLzw, kLzw, kLzw}},
        {"g4_row_strips_few", {Banded(P(K::kBilevel, COMPRESSION_CCITTFAX4), 1)}, {}, Kept48()},
        // A page of very many small strips is written as one image in its compression.
        {"g4_row_strips_many",
         {Seeded(Banded(P(K::kBilevel, COMPRESSION_CCITTFAX4), 1), 5, 48, 80)},
         {"g4"},
         {kCcitt}},
        {"rgb_lzw_small_strips_many",
         {Seeded(Banded(P(K::kRgb, COMPRESSION_LZW), 3), 6, 40, 210)},
         {},
         {kLzw}},
        // Pages of different classes in one file, each under its class's name.
        {"mixed_pages",
         {Seeded(P(K::kBilevel, COMPRESSION_CCITTFAX4), 1, 80, 40),
          Seeded(P(K::kGrey8, COMPRESSION_LZW), 2, 30, 50),
          Seeded(P(K::kRgb, COMPRESSION_LZW), 3, 40, 40),
          Seeded(P(K::kBilevel, COMPRESSION_LZW), 4, 50, 20)},
         {"g4", "zip", "jpeg"},
         {kCcitt, kFlate, kDct, kCcitt},
         Fidelity::kJpeg},
    };
    table.insert(table.end(), listed.begin(), listed.end());
    return table;
}

std::string FilterList(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& f : v) s += f + " ";
    return s;
}

const char* ListedEncoding(const std::string& filter) {
    if (filter == kCcitt) return "ccitt";
    if (filter == kDct) return "jpeg";
    return "image";
}

void CheckRender(const std::string& pdf, int pageNumber, const TiffPage& page, Fidelity f,
                 const char* filter) {
    Raster rendered;
    ASSERT_TRUE(RenderPage(pdf, pageNumber, page.width, page.height, rendered));
    Raster expected = ExpectedPixels(page);
    if (f == Fidelity::kExact || (f == Fidelity::kJpeg && std::string(filter) != kDct)) {
        EXPECT_EQ(DifferentPixels(rendered, expected), 0) << "page " << pageNumber;
    } else if (f == Fidelity::kNear) {
        EXPECT_GE(Psnr(rendered, expected), 45) << "page " << pageNumber;
    } else {
        EXPECT_GE(Psnr(rendered, expected), kJpegPsnrFloor) << "page " << pageNumber;
    }
}

void PrintTo(const TiffCase& c, std::ostream* os) {
    *os << c.name;
}

class TiffFlavours : public ::testing::TestWithParam<TiffCase> {};

TEST_P(TiffFlavours, RenderLikeTheSourceInTheChosenCompression) {
    const TiffCase& c = GetParam();
    ScratchDir dir;
    std::string tif = dir / "in.tif";
    ASSERT_TRUE(WriteTiff(tif, c.pages));
    std::string pdf = TestPdfPath(std::string("api_tiff_") + c.name);
    int h = ConvCreateDocument(pdf.c_str());
    ASSERT_GT(h, 0);
    for (size_t k = 0; k < c.classNames.size(); ++k) {
        if (*c.classNames[k]) {
            ASSERT_EQ(ConvSetParam(h, CONV_COMPRESSION, static_cast<int>(k + 1), 0, c.classNames[k],
                                   nullptr),
                      1);
        }
    }
    if (c.quality) ConvSetParam(h, CONV_JPEG_QUALITY, c.quality, 0, nullptr, nullptr);
    if (c.deskew) {
        ASSERT_EQ(ConvSetParam(h, CONV_DESKEW, 1, 0, nullptr, nullptr), 1);
    }
    EXPECT_EQ(ConvAddImageFile(h, tif.c_str()), 1);
    EXPECT_EQ(TempFolderEntries(), 0);
    ASSERT_EQ(ConvCloseDocument(h), 1);
    ASSERT_TRUE(PdfIsClean(pdf));
    ASSERT_EQ(PdfPageCount(pdf), static_cast<int>(c.pages.size()));

    std::vector<std::string> filters = ImageFilters(pdf);
    std::vector<std::string> expected(c.filters.begin(), c.filters.end());
    EXPECT_EQ(filters, expected) << FilterList(filters);
    std::vector<ListedImage> listed = ListImages(pdf);
    ASSERT_EQ(listed.size(), expected.size());
    for (size_t i = 0; i < listed.size(); ++i)
        EXPECT_EQ(listed[i].encoding, ListedEncoding(expected[i])) << i;

    for (size_t i = 0; i < c.pages.size(); ++i) {
        double w = 0, hh = 0;
        ASSERT_TRUE(PageSize(pdf, static_cast<int>(i + 1), w, hh));
        EXPECT_EQ(w, c.pages[i].width);
        EXPECT_EQ(hh, c.pages[i].height);
        const char* filter = c.pages.size() == c.filters.size() ? c.filters[i] : c.filters[0];
        CheckRender(pdf, static_cast<int>(i + 1), c.pages[i], c.fidelity, filter);
    }
}

INSTANTIATE_TEST_SUITE_P(Api, TiffFlavours, ::testing::ValuesIn(Cases()),
                         [](const auto& instance) { return std::string(instance.param.name); });

// Page ranges: pages inside the file are placed; a range beyond it places nothing.
TEST(TiffPageRanges, InsideAndBeyondTheFile) {
    ScratchDir dir;
    std::string tif = dir / "three.tif";
    std::vector<TiffPage> pages;
    for (int i = 0; i < 3; ++i)
        pages.push_back(Seeded(P(PageKind::kBilevel, COMPRESSION_CCITTFAX4), i, 40 + i * 8, 30));
    ASSERT_TRUE(WriteTiff(tif, pages));
    struct RangeCase {
        int first, count, result, pagesMade, firstPage;
    } cases[] = {{2, 2, 1, 2, 2}, {3, 2, -1, 0, 0}, {0, 0, 1, 3, 1}, {3, 1, 1, 1, 3}};
    for (const RangeCase& r : cases) {
        SCOPED_TRACE(std::to_string(r.first) + "+" + std::to_string(r.count));
        std::string pdf = TestPdfPath("api_tiff_range_" + std::to_string(r.first) + "_" +
                                      std::to_string(r.count));
        int h = ConvCreateDocument(pdf.c_str());
        ConvSetParam(h, CONV_IMAGE_PAGE_RANGE, r.first, r.count, nullptr, nullptr);
        EXPECT_EQ(ConvAddImageFile(h, tif.c_str()), r.result);
        if (r.pagesMade == 0) ConvSetParam(h, CONV_PAGE, 20, 20, nullptr, nullptr);
        ASSERT_EQ(ConvCloseDocument(h), 1);
        EXPECT_TRUE(PdfIsClean(pdf));
        EXPECT_EQ(static_cast<int>(ListImages(pdf).size()), r.pagesMade);
        ASSERT_EQ(PdfPageCount(pdf), std::max(r.pagesMade, 1));
        for (int i = 0; i < r.pagesMade; ++i) {
            double w = 0, hh = 0;
            ASSERT_TRUE(PageSize(pdf, i + 1, w, hh));
            EXPECT_EQ(w, pages[r.firstPage - 1 + i].width);
        }
    }
    EXPECT_EQ(TempFolderEntries(), 0);
}

// Files made in the converter's temporary folder while `work` runs: named ones
// (created there) and unnamed ones (opened there under "#" and their inode number,
// once or more).
int TemporaryFilesMadeBy(const std::function<void()>& work) {
    const std::string& folder = tess::platform::PrivateTempDir();
    int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (folder.empty() || fd < 0) return -1;
    if (inotify_add_watch(fd, folder.c_str(), IN_CREATE | IN_OPEN) < 0) {
        close(fd);
        return -1;
    }
    work();
    int made = 0;
    std::set<std::string> unnamed;
    alignas(inotify_event) char events[4096];
    for (ssize_t n; (n = read(fd, events, sizeof events)) > 0;) {
        for (char* e = events; e < events + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(e);
            const std::string name = event->len > 0 ? std::string(event->name) : std::string();
            if ((event->mask & IN_CREATE) != 0) {
                ++made;
            } else if (name.rfind('#', 0) == 0 && unnamed.insert(name).second) {
                ++made;
            }
            e += sizeof(inotify_event) + event->len;
        }
    }
    close(fd);
    return made;
}

// Only a page that is re-encoded needs a temporary file: a file whose pages all go to
// the PDF as they are makes none.
TEST(TiffPageRanges, OnlyReencodedPagesMakeTemporaryFiles) {
    ScratchDir dir;
    struct Case {
        const char* name;
        TiffPage page;
        bool temporary;
    } cases[] = {
        {"group4-kept", P(PageKind::kBilevel, COMPRESSION_CCITTFAX4), false},
        {"lzw-grey-kept", P(PageKind::kGrey8, COMPRESSION_LZW), false},
        {"uncompressed-grey-encoded", P(PageKind::kGrey8, COMPRESSION_NONE), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string tif = dir / (std::string(c.name) + ".tif");
        ASSERT_TRUE(WriteTiff(tif, {Seeded(c.page, 3, 48, 32), Seeded(c.page, 4, 40, 24)}));
        std::string pdf = TestPdfPath(std::string("api_tiff_temp_") + c.name);
        int h = ConvCreateDocument(pdf.c_str());
        ASSERT_GT(h, 0);
        int added = 0;
        const int made = TemporaryFilesMadeBy([&] { added = ConvAddImageFile(h, tif.c_str()); });
        EXPECT_EQ(added, 1);
        ASSERT_EQ(ConvCloseDocument(h), 1);
        EXPECT_TRUE(PdfIsClean(pdf));
        ASSERT_GE(made, 0);
        if (c.temporary)
            EXPECT_GE(made, 1);
        else
            EXPECT_EQ(made, 0);
    }
    EXPECT_EQ(TempFolderEntries(), 0);
}

// A page that cannot be decoded is skipped, the others are placed, and the call
// reports the failure instead of the last page's success.
TEST(TiffPageRanges, AFailedPageMakesTheWholeCallFail) {
    ScratchDir dir;
    std::string tif = dir / "damaged.tif";
    TIFF* t = TIFFOpen(tif.c_str(), "w");
    ASSERT_NE(t, nullptr);
    for (int i = 0; i < 3; ++i) {
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 16);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, 8);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 8);
        std::vector<unsigned char> strip(16 * 8, static_cast<unsigned char>(40 * i));
        if (i == 1) {
            // A compression nobody knows: neither decoded nor passed on.
            TIFFSetField(t, TIFFTAG_COMPRESSION, 50000);
            TIFFWriteRawStrip(t, 0, strip.data(), 7);
        } else {
            TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
            TIFFWriteEncodedStrip(t, 0, strip.data(), static_cast<tmsize_t>(strip.size()));
        }
        TIFFWriteDirectory(t);
    }
    TIFFClose(t);
    std::string pdf = TestPdfPath("api_tiff_failed_page");
    int h = ConvCreateDocument(pdf.c_str());
    EXPECT_EQ(ConvAddImageFile(h, tif.c_str()), 0);
    ASSERT_EQ(ConvCloseDocument(h), 1);
    EXPECT_TRUE(PdfIsClean(pdf));
    EXPECT_EQ(PdfPageCount(pdf), 2);
    EXPECT_EQ(TempFolderEntries(), 0);
}

}  // namespace

namespace {

// Hostile TIFF files: a clear result, no crash, and a file every viewer opens.
TEST(HostileTiffs, AnswerWithoutDamagingTheDocument) {
    ScratchDir dir;
    std::string good = dir / "good.tif";
    TiffPage page = P(PageKind::kBilevel, COMPRESSION_CCITTFAX4);
    page.width = 300;
    page.height = 200;
    ASSERT_TRUE(WriteTiff(good, {page}));
    std::string bytes = ReadFile(good);
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) |
               static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
               static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
               static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
    };
    // The first directory's "next" pointer aimed back at itself: a loop.
    const uint32_t ifd = u32(4);
    const size_t entries =
        static_cast<unsigned char>(bytes[ifd]) | static_cast<unsigned char>(bytes[ifd + 1]) << 8;
    std::string loop = bytes;
    std::memcpy(loop.data() + ifd + 2 + 12 * entries, &ifd, 4);
    // A strip that claims more bytes than the file holds, as in a cut-off scan.
    std::string truncated = bytes;
    for (size_t e = 0; e < entries; ++e) {
        size_t at = ifd + 2 + 12 * e;
        if ((static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1])
                                                         << 8) == TIFFTAG_STRIPBYTECOUNTS) {
            const uint32_t claimed = 1000000;
            std::memcpy(truncated.data() + at + 8, &claimed, 4);
        }
    }
    ASSERT_NE(truncated, bytes);
    // A directory that claims a huge page of a kind that must be decoded.
    std::string huge = dir / "huge.tif";
    TIFF* t = TIFFOpen(huge.c_str(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 60000);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 60000);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 60000);
    unsigned char tiny[16] = {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};
    TIFFWriteRawStrip(t, 0, tiny, 8);
    TIFFWriteDirectory(t);
    TIFFClose(t);

    struct Case {
        const char* name;
        std::string file;
        int result;
        int placed;       // pages placed
        std::string why;  // the last failure, when given
    } cases[] = {
        // The one real page is placed, and the file is not whole: its chain of
        // pages loops.
        {"loop", dir / "loop.tif", 0, 1, "page 2: the page directories loop back to page 1"},
        {"truncated", dir / "truncated.tif", 0, 0, ""},
        {"huge", huge, 0, 0, ""},
    };
    WriteFile(cases[0].file, loop);
    WriteFile(cases[1].file, truncated);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string pdf = TestPdfPath(std::string("api_hostile_") + c.name);
        int h = ConvCreateDocument(pdf.c_str());
        EXPECT_EQ(ConvAddImageFile(h, c.file.c_str()), c.result);
        if (!c.why.empty()) {
            EXPECT_EQ(std::string(ConvGetLastFailure()), c.why);
        }
        EXPECT_EQ(ConvGetInfo(h, CONV_INFO_TOTAL_PAGES, 0, 0, nullptr, nullptr), c.placed);
        EXPECT_EQ(TempFolderEntries(), 0);
        if (c.placed == 0) ConvSetParam(h, CONV_PAGE, 20, 20, nullptr, nullptr);
        ASSERT_EQ(ConvCloseDocument(h), 1);
        EXPECT_TRUE(PdfIsClean(pdf));
    }
}

}  // namespace

namespace {

// The strips of pages that keep their compression are copied, not decoded and
// encoded again: the CCITT data in the PDF is the file's own, byte for byte. Each
// strip carries a few bytes after its end-of-block code, which no re-encoding keeps.
TEST(TiffPassThrough, Group4StripsAreCopiedUnchanged) {
    ScratchDir dir;
    std::string plain = dir / "plain.tif";
    std::vector<TiffPage> pages = {Seeded(P(PageKind::kBilevel, COMPRESSION_CCITTFAX4), 1, 96, 40),
                                   Seeded(P(PageKind::kBilevel, COMPRESSION_CCITTFAX4), 2, 64, 64)};
    ASSERT_TRUE(WriteTiff(plain, pages));
    std::string tif = dir / "fax.tif";
    std::vector<std::string> strips;
    TIFF* in = TIFFOpen(plain.c_str(), "r");
    TIFF* out = TIFFOpen(tif.c_str(), "w");
    ASSERT_TRUE(in && out);
    do {
        std::string raw(static_cast<size_t>(TIFFRawStripSize(in, 0)), '\0');
        ASSERT_GT(TIFFReadRawStrip(in, 0, raw.data(), static_cast<tmsize_t>(raw.size())), 0);
        raw += std::string(4, '\0');
        strips.push_back(raw);
        uint32_t w = 0, h = 0;
        TIFFGetField(in, TIFFTAG_IMAGEWIDTH, &w);
        TIFFGetField(in, TIFFTAG_IMAGELENGTH, &h);
        TIFFSetField(out, TIFFTAG_IMAGEWIDTH, w);
        TIFFSetField(out, TIFFTAG_IMAGELENGTH, h);
        TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(out, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(out, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
        TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, h);
        TIFFWriteRawStrip(out, 0, raw.data(), static_cast<tmsize_t>(raw.size()));
        TIFFWriteDirectory(out);
    } while (TIFFReadDirectory(in));
    TIFFClose(in);
    TIFFClose(out);

    std::string pdf = TestPdfPath("api_tiff_pass_through");
    int h = ConvCreateDocument(pdf.c_str());
    EXPECT_EQ(ConvAddImageFile(h, tif.c_str()), 1);
    ASSERT_EQ(ConvCloseDocument(h), 1);
    ASSERT_TRUE(PdfIsClean(pdf));
    ASSERT_EQ(RunCommand({"pdfimages", "-ccitt", pdf, dir / "img"}).status, 0);
    for (size_t i = 0; i < strips.size(); ++i) {
        char name[32];
        snprintf(name, sizeof name, "img-%03zu.ccitt", i);
        EXPECT_EQ(ReadFile(dir / name), strips[i]) << "page " << i + 1;
    }
}

}  // namespace

namespace {

// A one-page TIFF in old-style JPEG (compression 6) around a whole JFIF stream, as
// early scanners wrote them; libtiff reads such files but cannot write them.
std::string OldJpegTiff(const std::string& jpeg, int width, int height) {
    std::string out("II*\0\x08\0\0\0", 8);
    auto put16 = [&](uint32_t v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>(v >> 8 & 0xFF);
    };
    auto put32 = [&](uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    const uint32_t entries = 13;
    const uint32_t bitsAt = 8 + 2 + entries * 12 + 4;
    const uint32_t dataAt = bitsAt + 6;
    const auto size = static_cast<uint32_t>(jpeg.size());
    auto entry = [&](uint32_t tag, uint32_t type, uint32_t count, uint32_t value) {
        put16(tag);
        put16(type);
        put32(count);
        if (type == 3 && count == 1) {
            put16(value);
            put16(0);
        } else {
            put32(value);
        }
    };
    put16(entries);
    entry(256, 4, 1, static_cast<uint32_t>(width));
    entry(257, 4, 1, static_cast<uint32_t>(height));
    entry(258, 3, 3, bitsAt);
    entry(259, 3, 1, 6);
    entry(262, 3, 1, 6);  // YCbCr, as the JFIF stream holds it
    entry(273, 4, 1, dataAt);
    entry(277, 3, 1, 3);
    entry(278, 4, 1, static_cast<uint32_t>(height));
    entry(279, 4, 1, size);
    entry(284, 3, 1, 1);
    entry(513, 4, 1, dataAt);  // JPEGInterchangeFormat
    entry(514, 4, 1, size);
    entry(530, 3, 2, 1 | 1 << 16);  // YCbCrSubsampling 1, 1
    put32(0);
    put16(8), put16(8), put16(8);
    return out + jpeg;
}

// A colour page with no class-3 name keeps its own compression; when that is
// old-style JPEG the page is saved as a JPEG file.
TEST(TiffOldJpeg, AColourPageKeepingItsOwnCompressionBecomesAJpeg) {
    ScratchDir dir;
    Raster picture = TestPicture(64, 48);
    std::string jpg = dir / "page.jpg";
    ASSERT_TRUE(WriteWithGm(jpg, picture, {"-quality", "95", "-sampling-factor", "1x1"}));
    std::string tif = dir / "old.tif";
    WriteFile(tif, OldJpegTiff(ReadFile(jpg), 64, 48));
    std::string pdf = TestPdfPath("api_tiff_old_jpeg");
    int h = ConvCreateDocument(pdf.c_str());
    ASSERT_GT(h, 0);
    EXPECT_EQ(ConvAddImageFile(h, tif.c_str()), 1);
    ASSERT_EQ(ConvCloseDocument(h), 1);
    ASSERT_TRUE(PdfIsClean(pdf));
    EXPECT_EQ(ImageFilters(pdf), std::vector<std::string>{kDct});
    Raster r;
    ASSERT_TRUE(RenderPage(pdf, 1, 64, 48, r));
    EXPECT_GE(Psnr(r, picture), kJpegPsnrFloor);
}

}  // namespace

namespace {

// A colour page that keeps its own LZW compression (no class name) goes through strip by
// strip: each image stream holds exactly the bytes of its strip, predictor and all.
TEST(TiffPassThrough, LzwColourStripsAreCopiedUnchanged) {
    ScratchDir dir;
    std::string tif = dir / "colour.tif";
    TiffPage page = Seeded(P(PageKind::kRgb, COMPRESSION_LZW), 5, 40, 30);
    page.predictor = 2;
    page.rowsPerStrip = 8;
    ASSERT_TRUE(WriteTiff(tif, {page}));
    std::vector<std::string> strips;
    TIFF* in = TIFFOpen(tif.c_str(), "r");
    ASSERT_TRUE(in);
    for (uint32_t s = 0; s < TIFFNumberOfStrips(in); ++s) {
        std::string raw(static_cast<size_t>(TIFFRawStripSize(in, s)), '\0');
        TIFFReadRawStrip(in, s, raw.data(), static_cast<tmsize_t>(raw.size()));
        strips.push_back(raw);
    }
    TIFFClose(in);
    ASSERT_EQ(strips.size(), 4u);

    std::string pdf = TestPdfPath("api_tiff_lzw_pass_through");
    int h = ConvCreateDocument(pdf.c_str());
    EXPECT_EQ(ConvAddImageFile(h, tif.c_str()), 1);
    ASSERT_EQ(ConvCloseDocument(h), 1);
    ASSERT_TRUE(PdfIsClean(pdf));

    // pdfimages lists the images in drawing order with their object numbers.
    CommandResult list = RunCommand({"pdfimages", "-list", pdf});
    ASSERT_EQ(list.status, 0);
    std::istringstream lines(list.out);
    std::string line;
    std::vector<std::string> objects;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string w; fields >> w;) f.push_back(w);
        if (f.size() > 10 && f[2] == "image") objects.push_back(f[10]);
    }
    ASSERT_EQ(objects.size(), strips.size());
    for (size_t i = 0; i < strips.size(); ++i) {
        CommandResult raw =
            RunCommand({"qpdf", "--show-object=" + objects[i], "--raw-stream-data", pdf});
        ASSERT_EQ(raw.status, 0) << raw.err;
        EXPECT_EQ(raw.out, strips[i]) << "strip " << i;
    }
}

}  // namespace
