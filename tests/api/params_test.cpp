// ConvSetParam: the codes, their ranges and refusals, and what reaches the file.
#include <clocale>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api/api_test_util.h"
#include "api/conv.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

namespace {

using namespace tess::test;

// A document that is closed (and checked) when the test ends.
class Doc {
  public:
    explicit Doc(const std::string& name) : path_(TestPdfPath(name)) {
        handle_ = ConvCreateDocument(path_.c_str());
    }
    ~Doc() { Close(); }
    int Close() {
        if (!handle_) return 0;
        int r = ConvCloseDocument(handle_);
        handle_ = 0;
        EXPECT_TRUE(PdfIsClean(path_));
        return r;
    }
    int h() const { return handle_; }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    int handle_ = 0;
};

struct PageCase {
    intptr_t a, b;
    int result;
    double width, height;  // of the page made when accepted
};

TEST(SetParam, PageSizesPresetsAndLimits) {
    const PageCase cases[] = {
        {2, 2, 1, 594, 792}, {1, 1, 1, 842, 1190}, {6, 6, 1, 612, 1008},      {2, 3, 0, 0, 0},
        {9, 9, 0, 0, 0},     {10, 10, 1, 10, 10},  {14399, 20, 1, 14399, 20}, {14400, 20, 0, 0, 0},
        {20, -5, 0, 0, 0},   {7, 7, 0, 0, 0},
    };
    Doc doc("api_param_pages");
    ASSERT_GT(doc.h(), 0);
    std::vector<std::pair<double, double>> made;
    for (const PageCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + "x" + std::to_string(c.b));
        EXPECT_EQ(ConvSetParam(doc.h(), CONV_PAGE, c.a, c.b, nullptr, nullptr), c.result);
        if (c.result) made.emplace_back(c.width, c.height);
    }
    // Ending needs b = 0; a refused end leaves the page open.
    EXPECT_EQ(ConvSetParam(doc.h(), CONV_PAGE, 0, 5, nullptr, nullptr), 0);
    EXPECT_EQ(ConvSetParam(doc.h(), CONV_PAGE, 0, 0, nullptr, nullptr), 1);
    EXPECT_EQ(ConvSetParam(doc.h(), CONV_PAGE, 0, 0, nullptr, nullptr), 1);  // nothing open
    ASSERT_EQ(doc.Close(), 1);
    ASSERT_EQ(PdfPageCount(doc.path()), static_cast<int>(made.size()));
    for (size_t i = 0; i < made.size(); ++i) {
        double w = 0, hgt = 0;
        ASSERT_TRUE(PageSize(doc.path(), static_cast<int>(i + 1), w, hgt));
        EXPECT_EQ(w, made[i].first);
        EXPECT_EQ(hgt, made[i].second);
    }
}

TEST(SetParam, RangesAndStoredValuesReadBack) {
    Doc doc("api_param_values");
    ASSERT_GT(doc.h(), 0);
    struct Case {
        int code;
        intptr_t a, b;
        const char* s;
        int result;
    } cases[] = {
        {CONV_IMAGE_PAGE_RANGE, 0, 3, nullptr, 0},
        {CONV_IMAGE_PAGE_RANGE, 2, 0, nullptr, 0},
        {CONV_IMAGE_PAGE_RANGE, -1, 2, nullptr, 0},
        {CONV_IMAGE_PAGE_RANGE, 2, 3, nullptr, 1},
        {CONV_COMPRESSION, 1, 0, "packbits", 0},
        {CONV_COMPRESSION, 1, 0, "G4", 1},
        {CONV_COMPRESSION, 3, 0, "JPG", 1},
        {CONV_COMPRESSION, 2, 0, nullptr, 0},
        {CONV_COMPRESSION, 2, 0, "Zip", 1},
        {CONV_COMPRESSION, 7, 0, "lzw", 1},  // no such class: nothing stored
        {CONV_COMPRESSION, 1, 0, "jpeg", 0},
        {CONV_IGNORE_IMAGE_MASK, 101, 0, nullptr, 0},
        {CONV_IGNORE_IMAGE_MASK, -1, 0, nullptr, 0},
        {CONV_IGNORE_IMAGE_MASK, 0, 0, nullptr, 1},
        {CONV_JPEG_QUALITY, 50, 0, nullptr, 0},  // always 0, but stored
        {CONV_DESKEW, 3, 0, nullptr, 1},
        {CONV_RESERVED_127, 0, 0, nullptr, 1},
        {CONV_RESERVED_107, 9, 0, nullptr, 1},
        {CONV_TEXT_STYLE, 1, -1, nullptr, 1},
        {CONV_TEXT_FONT, 301, 12, nullptr, 1},
        {CONV_BOOKMARK, 0, 0, "", 0},
        {CONV_BOOKMARK, 0, 0, nullptr, 0},
        {CONV_STAMP_PAGE_RANGE, 1, 1, nullptr, 0},
        {CONV_SPLIT_MODE, 1, 1, "x", 0},
        {CONV_MERGE_INPUT, 1, 1, "x", 0},
        {CONV_SOURCE_PASSWORDS, 0, 0, "a", 0},
        {102, 1, 1, nullptr, 0},
        {200, 1, 1, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + std::to_string(c.a) + " " +
                     (c.s ? c.s : "(null)"));
        EXPECT_EQ(ConvSetParam(doc.h(), c.code, c.a, c.b, c.s, c.s), c.result);
    }
    int first = 0, count = 0, quality = 0, deskew = 0;
    EXPECT_EQ(
        ConvGetInfo(doc.h(), CONV_INFO_IMAGE_PAGE_RANGE, Out(first), Out(count), nullptr, nullptr),
        1);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(ConvGetInfo(doc.h(), CONV_INFO_JPEG_QUALITY, Out(quality), 0, nullptr, nullptr), 50);
    EXPECT_EQ(quality, 50);
    EXPECT_EQ(ConvGetInfo(doc.h(), CONV_INFO_DESKEW, Out(deskew), 0, nullptr, nullptr), 1);
    EXPECT_EQ(ConvGetInfo(doc.h(), CONV_INFO_FLAG_127, 0, 0, nullptr, nullptr), 0);

    char name[CONV_COMPRESSION_NAME_SIZE];
    const char* expected[] = {"g4", "zip", "jpeg"};
    for (int cls = 1; cls <= 3; ++cls) {
        EXPECT_EQ(ConvGetInfo(doc.h(), CONV_INFO_COMPRESSION, cls, 0, name, nullptr),
                  cls == 3 ? 1 : 0);
        EXPECT_STREQ(name, expected[cls - 1]);
    }
    EXPECT_EQ(ConvSetParam(doc.h(), CONV_CLEAR_COMPRESSION, 0, 0, nullptr, nullptr), 1);
    EXPECT_EQ(ConvGetInfo(doc.h(), CONV_INFO_COMPRESSION, 3, 0, name, nullptr), 1);
    EXPECT_STREQ(name, "");

    // Code 109 sets the page range back to all pages.
    ASSERT_EQ(ConvSetParam(doc.h(), CONV_PAGE, 2, 2, nullptr, nullptr), 1);
    ConvGetInfo(doc.h(), CONV_INFO_IMAGE_PAGE_RANGE, Out(first), Out(count), nullptr, nullptr);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(count, 0);
}

// Compression names are taken in any letter case whatever the locale: under a
// Turkish one, where "I" is no capital "i", "PACKBITS" and "G4" are still known.
TEST(SetParam, CompressionNamesIgnoreCaseUnderATurkishLocale) {
    const char* const old = std::setlocale(LC_CTYPE, nullptr);
    const std::string kept = old ? old : "C";
    if (!std::setlocale(LC_CTYPE, "tr_TR") && !std::setlocale(LC_CTYPE, "tr_TR.utf8"))
        GTEST_SKIP() << "no Turkish locale installed";
    Doc doc("api_param_turkish_locale");
    ASSERT_GT(doc.h(), 0);
    EXPECT_EQ(ConvSetParam(doc.h(), CONV_COMPRESSION, 1, 0, "G4", nullptr), 1);
    EXPECT_EQ(ConvSetParam(doc.h(), CONV_COMPRESSION, 2, 0, "PACKBITS", nullptr), 1)
        << ConvGetLastFailure();
    char name[CONV_COMPRESSION_NAME_SIZE];
    ConvGetInfo(doc.h(), CONV_INFO_COMPRESSION, 2, 0, name, nullptr);
    EXPECT_STREQ(name, "packbits");
    ASSERT_EQ(ConvSetParam(doc.h(), CONV_PAGE, 200, 200, nullptr, nullptr), 1);
    EXPECT_EQ(doc.Close(), 1);
    std::setlocale(LC_CTYPE, kept.c_str());
}

TEST(SetParam, PageRotationRoundsToQuarterTurns) {
    const std::pair<int, int> cases[] = {{45, 0}, {46, 90}, {180, 180}, {315, 270}, {316, 0}};
    for (auto [degrees, rotate] : cases) {
        SCOPED_TRACE(degrees);
        Doc doc("api_param_rotate_" + std::to_string(degrees));
        ASSERT_EQ(ConvSetParam(doc.h(), CONV_PAGE_ROTATION, degrees, 0, nullptr, nullptr), 1);
        ASSERT_EQ(ConvSetParam(doc.h(), CONV_PAGE, 2, 2, nullptr, nullptr), 1);
        ASSERT_EQ(doc.Close(), 1);
        std::string text = QdfText(doc.path());
        bool rotated = text.find("/Rotate " + std::to_string(rotate)) != std::string::npos;
        EXPECT_EQ(rotated, rotate != 0);
    }
}

TEST(SetParam, SecurityIsSettledBeforeTheFirstPage) {
    Doc doc("api_param_security");
    // Key length 0 means 128 bits; b bit 1 allows printing.
    EXPECT_EQ(ConvSetParam(doc.h(), CONV_ENCRYPTION, 0, 1, nullptr, nullptr), 1);
    ASSERT_EQ(ConvSetParam(doc.h(), CONV_PAGE, 2, 2, nullptr, nullptr), 1);
    // Once a page has begun, early objects would stay plaintext: refused.
    EXPECT_EQ(ConvSetParam(doc.h(), CONV_ENCRYPTION, 40, 0, "owner", "user"), 0);
    ASSERT_EQ(doc.Close(), 1);
    CommandResult r = RunCommand({"qpdf", "--show-encryption", doc.path()});
    EXPECT_NE(r.out.find("R = 3"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("print low resolution: allowed"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("extract for any purpose: not allowed"), std::string::npos) << r.out;
}

TEST(SetParam, VersionAndViewerOptionsReachTheFile) {
    Doc doc("api_param_catalog");
    EXPECT_EQ(ConvSetParam(doc.h(), CONV_PDF_VERSION, 1, 0, nullptr, nullptr), 1);
    EXPECT_EQ(
        ConvSetParam(doc.h(), CONV_VIEWER_OPTIONS, 0x2 | 0x1000 | 0x8000, 0, nullptr, nullptr), 1);
    ASSERT_EQ(ConvSetParam(doc.h(), CONV_PAGE, 2, 2, nullptr, nullptr), 1);
    ASSERT_EQ(doc.Close(), 1);
    std::string bytes = ReadFile(doc.path());
    EXPECT_EQ(bytes.rfind("%PDF-1.3", 0), 0u);
    std::string text = QdfText(doc.path());
    EXPECT_NE(text.find("/UseOutlines"), std::string::npos);
    EXPECT_NE(text.find("/HideToolbar true"), std::string::npos);
    EXPECT_NE(text.find("/FitWindow true"), std::string::npos);
}

}  // namespace

namespace {

// A page begun by code 109 puts the text position 64 points in and 64 down from
// the top, unless the caller says "NoTextPos" (in any letter case).
TEST(SetParam, NewPagesPutTheTextPositionAtTheOriginUnlessAskedNotTo) {
    Doc doc("api_param_text_origin");
    ASSERT_EQ(ConvSetParam(doc.h(), CONV_PAGE, 2, 2, nullptr, nullptr), 1);
    ASSERT_EQ(ConvSetParam(doc.h(), CONV_PAGE, 300, 200, nullptr, "NoTextPos"), 1);
    ASSERT_EQ(ConvSetParam(doc.h(), CONV_PAGE, 300, 200, nullptr, "notextpos"), 1);
    ASSERT_EQ(ConvSetParam(doc.h(), CONV_PAGE, 300, 200, nullptr, "text"), 1);
    ASSERT_EQ(doc.Close(), 1);
    std::string text = QdfText(doc.path());
    EXPECT_NE(text.find("1 0 0 1 64 728 Tm"), std::string::npos);
    EXPECT_NE(text.find("1 0 0 1 64 136 Tm"), std::string::npos);
    size_t count = 0;
    for (size_t at = text.find(" Tm"); at != std::string::npos; at = text.find(" Tm", at + 1))
        ++count;
    EXPECT_EQ(count, 2u);
}

}  // namespace
