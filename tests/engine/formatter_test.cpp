#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "engine_test_util.h"

namespace {

std::string Format(PdfDocument* document, const char* format, ...) {
    std::string out;
    va_list args;
    va_start(args, format);
    PdfFormatText(document, out, format, args);
    va_end(args);
    return out;
}

std::string Real(PdfDocument* document, double value) {
    std::string out;
    PdfFormatReal(document, out, value);
    return out;
}

class Formatter : public ::testing::Test {
  protected:
    void SetUp() override { document = PdfNewDocument(); }
    void TearDown() override { PdfDeleteDocument(document); }
    PdfDocument* document = nullptr;
};

TEST_F(Formatter, RealNumbersFollowOneRule) {
    const struct {
        int digits;
        double value;
        const char* text;
    } kCases[] = {
        {4, 0.5, "0.5"},
        {4, 72, "72"},
        {4, -0.00004, "0"},
        {4, 0.99999, "1"},
        {4, 1.23456, "1.2346"},
        {4, 40000.6, "40001"},
        {4, 0.0005, "0.0005"},
        {4, -0.0, "0"},
        {4, 0.00001, "0"},
        {4, 32767.99999, "32768"},
        {4, 32768.4, "32768"},
        {4, 1.0, "1"},
        {4, -2.5, "-2.5"},
        {4, -0.00006, "-0.0001"},
        {4, -0.00004999, "0"},
        {4, -40000.6, "-40001"},
        {3, 0.0005, "0.001"},
        {3, 0.0004, "0"},
        {6, 1.0000005, "1.000001"},
        {4, 612, "612"},
        {4, 90.5, "90.5"},
    };
    for (const auto& c : kCases) {
        document->floatDigits = c.digits;
        EXPECT_EQ(Real(document, c.value), c.text) << c.value << " with " << c.digits;
    }
}

TEST_F(Formatter, NonFiniteAndHugeRealsStayValidNumbers) {
    const double kNan = std::numeric_limits<double>::quiet_NaN();
    const double kInf = std::numeric_limits<double>::infinity();
    for (double v : {kNan, kInf, -kInf}) {
        int reports = document->diagnostics.reports;
        EXPECT_EQ(Real(document, v), "0");
        EXPECT_EQ(document->diagnostics.reports, reports + 1);
        EXPECT_EQ(document->diagnostics.lastClass, kPdfErrArgument);
    }
    EXPECT_EQ(Real(document, 3e9), "3000000000");
    EXPECT_EQ(document->diagnostics.lastClass, kPdfErrArgument);
    EXPECT_EQ(Real(document, -1e300), "-9000000000000000000");
}

// Numbers are written digit by digit: a locale with a decimal comma changes nothing.
TEST_F(Formatter, GermanLocaleKeepsTheDecimalPoint) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    std::string saved = old ? old : "C";
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "locales-all is missing";
    EXPECT_EQ(Real(document, 1.5), "1.5");
    EXPECT_EQ(Format(document, "[%f %f]", 0.25, -1234.5678), "[0.25 -1234.5678]");
    std::setlocale(LC_ALL, saved.c_str());
}

TEST_F(Formatter, Directives) {
    EXPECT_EQ(Format(document, "%010ld 00000 n\r\r", 1234), "0000001234 00000 n\r\r");
    EXPECT_EQ(Format(document, "%d|%ld|%5d|%05d", -2147483647 - 1, 42, 7, -7),
              "-2147483648|42|    7|-00007");
    EXPECT_EQ(Format(document, "%X %lX %04X", 255, -1, 10), "FF FFFFFFFF 000A");
    EXPECT_EQ(Format(document, "%lld %010lld", 12345678901LL, 9876543210LL),
              "12345678901 9876543210");
    EXPECT_EQ(Format(document, "%c%s%%%s", 'A', "bc", "d"), "Abc%d");
    EXPECT_EQ(Format(document, "%0d %3d", 0, 0), "0   0");
    EXPECT_EQ(PdfLongToText(-2147483647 - 1, 10) + " " + PdfLongToText(-1, 16),
              "-2147483648 FFFFFFFF");
}

TEST_F(Formatter, UnknownDirectivesAreReportedAndSkipped) {
    EXPECT_EQ(Format(document, "a%qb", 1), "ab");
    EXPECT_EQ(document->diagnostics.lastClass, kPdfErrInternal);
    // "l" before an unknown conversion takes its argument, so the next one is right.
    EXPECT_EQ(Format(document, "%lq%d", 5, 6), "6");
    EXPECT_EQ(Format(document, "end%"), "end");
}

// A width cannot make one directive write without bound.
TEST_F(Formatter, WidthIsBounded) {
    EXPECT_EQ(Format(document, "%0999999999d", 1).size(), 64u);
}

TEST_F(Formatter, PrintfWritesLongTextsWhole) {
    PdfDocument* out = tess::test::NewBufferDocument();
    std::string longText(5000, 'x');
    std::string written =
        tess::test::Captured(out, [&] { PdfPrintf(out, "<%s>", longText.c_str()); });
    EXPECT_EQ(written, "<" + longText + ">");
    PdfDeleteDocument(out);
}

}  // namespace
