// The reader's text scanners, its lexer over object texts, string decoding and
// the token tests: these decide what an old object means, so each is held to the
// PDF syntax it claims to read.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "engine/reader/pdf_string.h"
#include "engine/reader/scanner.h"
#include "engine/reader/token_tests.h"

using namespace tess::engine;

namespace {

TEST(ReaderScanner, ParseIntegerSkipsSignsAndFractionsAndSaturates) {
    struct Case {
        const char* text;
        int32_t value;
        const char* rest;
    } cases[] = {
        {"  42 rest", 42, " rest"},
        {"-17 x", 17, " x"},                  // the sign is skipped like any non-digit
        {"3.75/Next", 3, "/Next"},            // the fraction is stepped over
        {"99999999999 x", 2147483647, " x"},  // accumulation stops at the int32 range
        {"no digits", 0, ""},                 // the NUL ends the scan
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        const char* cursor = c.text;
        EXPECT_EQ(PdfParseInteger(&cursor), c.value) << c.text;
        EXPECT_STREQ(cursor, c.rest) << c.text;
    }
    // Over 41 digits is no number.
    std::string longRun(42, '7');
    const char* cursor = longRun.c_str();
    EXPECT_EQ(PdfParseInteger(&cursor), 0);
    EXPECT_EQ(*cursor, '\0');
}

TEST(ReaderScanner, StepAndDelimiterScansStopAtTheEnd) {
    const char* text = "";
    PdfStepCursor(&text);
    EXPECT_EQ(*text, '\0');
    const char* name = "/Type/Page";
    ++name;
    EXPECT_EQ(PdfScanToDelimiter(&name), '/');
    EXPECT_STREQ(name, "/Page");
    const char* tail = "abc";
    EXPECT_EQ(PdfScanToDelimiter(&tail), 0);
    EXPECT_EQ(PdfIsWhiteSpace("\f"), 1);
    EXPECT_EQ(PdfIsWhiteSpace("\0"), 0);
    EXPECT_EQ(PdfIsDelimiter("]"), 1);
    EXPECT_EQ(PdfIsDelimiter("("), 0);
}

TEST(ReaderScanner, KeysMatchWholeNamesAtTheDictionarysOwnLevel) {
    struct Case {
        const char* text;
        const char* key;
        const char* value;  // null: not found
    } cases[] = {
        {"1 0 obj <</CountX 5 /Count 3>> endobj", "/Count", "3"},
        {"1 0 obj <</count 7>> endobj", "/Count", "7"},  // letter case ignored
        // A /Contents inside an annotation is not the page's own.
        {"3 0 obj <</Annots [<</Contents (note)>>] /Contents 9 0 R>> endobj", "/Contents", "9 0 R"},
        {"3 0 obj <</Annots [<</Contents (note)>>]>> endobj", "/Contents", nullptr},
        // ">>" and "/Root" inside strings and comments are text, not syntax.
        {"<</Title (a >> /Root 5 0 R) /Root 2 0 R>>", "/Root", "2 0 R"},
        {"<</A <</Root 1 0 R>> % /Root 3 0 R\n /Root 4 1 R>>", "/Root", "4 1 R"},
        {"<</Title (Report \\(draft\\) (x)) /Kids [1 0 R 2 0 R]>>", "/Kids", "[1 0 R 2 0 R]"},
        {"<</OpenAction <</S /GoTo /D [3 0 R /Fit]>> /X 1>>", "/OpenAction",
         "<</S /GoTo /D [3 0 R /Fit]>>"},
        {"1 0 obj <</Root 1 0 R>> endobj 2 0 obj <</Pages 3 0 R>> endobj", "/Pages", nullptr},
        {"<</A 1 0 R /B 2>>", "/B", "2"},
        {"<</A (unterminated>>", "/A", nullptr},
        // A reference out of range is still one value: the keys after it are found.
        {"<</Parent 0 0 R /Kids [9 0 R]>>", "/Kids", "[9 0 R]"},
        {"<</Parent 0 0 R /Kids [9 0 R]>>", "/Parent", "0 0 R"},
        {"<</P 99999999999 70000 R /Kids [9 0 R]>>", "/Kids", "[9 0 R]"},
        {"<</Count 1 /N -1 0 R /Kids [9 0 R]>>", "/Kids", nullptr},
    };
    for (const Case& c : cases) {
        std::string_view value;
        bool found = PdfDictValue(c.text, c.key, &value);
        EXPECT_EQ(found, c.value != nullptr) << c.text;
        if (found && c.value) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    const char* cursor = "5 0 obj <</Type /Page /Parent 2 0 R>> endobj";
    EXPECT_EQ(PdfFindKey(&cursor, "/Parent"), 1);
    EXPECT_EQ(std::string(cursor).substr(0, 7), "/Parent");
}

TEST(ReaderScanner, MatchingCloseNeverPointsPastTheText) {
    const char* text = "<</A <</B 1>> /C (>>) >> tail";
    const char* end = nullptr;
    ASSERT_EQ(PdfFindMatchingClose(text, "<<", ">>", &end), 1);
    EXPECT_STREQ(end, " tail");
    const char* arrays = "[1 [2 3] (]) ] x";
    ASSERT_EQ(PdfFindMatchingClose(arrays, "[", "]", &end), 1);
    EXPECT_STREQ(end, " x");
    // A group closes with its own kind of bracket only.
    for (const char* bad :
         {"<</A 1", "no group", "[1 2", "", "<</A (>>", "<</A [>> >>", "[<</A 1] >>]"}) {
        end = nullptr;
        EXPECT_EQ(
            PdfFindMatchingClose(bad, bad[0] == '[' ? "[" : "<<", bad[0] == '[' ? "]" : ">>", &end),
            0)
            << bad;
        EXPECT_EQ(end, nullptr) << bad;
    }
    // Nesting deeper than the reader takes is refused, not recursed into.
    std::string deep(10000, '[');
    EXPECT_EQ(PdfValueEnd(deep + std::string(10000, ']'), 0), kPdfNoPos);
}

TEST(ReaderScanner, OnlyRealReferencesAreReferences) {
    struct Case {
        const char* text;
        bool ok;
        int32_t number, generation;
    } cases[] = {
        {"12 0 R", true, 12, 0},    {" 4  1 R ", true, 4, 1}, {"0 0 R", false, 0, 0},
        {"12 0", false, 0, 0},      {"12 0 RG", false, 0, 0}, {"-3 0 R", false, 0, 0},
        {"1.5 0 R", false, 0, 0},   {"/Name", false, 0, 0},   {"99999999999 0 R", false, 0, 0},
        {"5 70000 R", false, 0, 0},
    };
    for (const Case& c : cases) {
        int32_t n = 0, g = 0;
        EXPECT_EQ(PdfParseReference(c.text, &n, &g), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(n, c.number);
            EXPECT_EQ(g, c.generation);
        }
    }
    std::vector<std::string_view> elements;
    ASSERT_TRUE(PdfArrayElements("[3 0 R 9 0 R /Fit 1 2]", &elements));
    ASSERT_EQ(elements.size(), 5u);
    EXPECT_EQ(elements[0], "3 0 R");
    EXPECT_EQ(elements[1], "9 0 R");
    EXPECT_EQ(elements[3], "1");
    EXPECT_FALSE(PdfArrayElements("[3 0 R", &elements));
}

TEST(ReaderScanner, NumbersKeepTheirSignAndFraction) {
    double v = 0;
    ASSERT_TRUE(PdfParseNumber("-12.5", &v));
    EXPECT_DOUBLE_EQ(v, -12.5);
    ASSERT_TRUE(PdfParseNumber(".5", &v));
    EXPECT_DOUBLE_EQ(v, 0.5);
    EXPECT_FALSE(PdfParseNumber("1.2.3", &v));
    EXPECT_FALSE(PdfParseNumber("abc", &v));
    EXPECT_FALSE(PdfParseNumber(std::string(50, '9'), &v));
}

TEST(ReaderStrings, LiteralAndHexStringsDecode) {
    struct Case {
        std::string value;
        bool ok;
        std::string bytes;
    } cases[] = {
        {"(Report \\(draft\\))", true, "Report (draft)"},
        {"(a (b))", true, "a (b)"},
        {"(tab\\tnl\\n\\101\\0601)", true, std::string("tab\tnl\nA01")},
        {"(line\\\r\ncontinued)", true, "linecontinued"},
        {"(bare\r\nend)", true, "bare\nend"},
        {"<FEFF 0041 00e9>", true, std::string("\xFE\xFF\x00\x41\x00\xE9", 6)},
        {"<414>", true, "A@"},  // an odd last digit stands as if followed by 0
        {"<4G>", false, ""},
        {"(unbalanced", false, ""},
        {"/Name", false, ""},
    };
    for (const Case& c : cases) {
        std::string bytes;
        EXPECT_EQ(PdfDecodeString(c.value, &bytes), c.ok) << c.value;
        if (c.ok) {
            EXPECT_EQ(bytes, c.bytes) << c.value;
        }
    }
    EXPECT_EQ(PdfHexDigitValue('0'), 0);
    EXPECT_EQ(PdfHexDigitValue('f'), 15);
    EXPECT_EQ(PdfHexDigitValue('G'), 0);
    EXPECT_EQ(PdfOctalDigitValue("377"), 255);
}

TEST(ReaderTokenTests, ParentKeyEndobjAndReferences) {
    struct KeyCase {
        const char* text;
        int start, enabled, flag;
    } keys[] = {
        {"/Parent 2 0 R", 0, 1, 1}, {"/parent 2 0 R", 0, 1, 1}, {"/B 5 0 R", 0, 1, 1},
        {"/BaseFont /X", 0, 1, 0},  {"/Bx 1", 0, 1, 0},         {"/Parent 1", 1, 1, 1},
        {"/Parent 1", 0, 0, 0},     {"/ParentTree 1", 0, 1, 0},
    };
    for (const KeyCase& c : keys) {
        int flag = c.start;
        ConvScanParentKey(c.text, 0, &flag, c.enabled);
        EXPECT_EQ(flag, c.flag) << c.text;
    }
    EXPECT_EQ(ConvScanIsEndobj("ENDOBJ", 0), 1);
    EXPECT_EQ(ConvScanIsEndobj("endstream", 0), 0);

    // Returns the number and generation at each "R" that ends a reference.
    auto scan = [](std::string_view text) {
        std::vector<std::pair<int64_t, int64_t>> found;
        ConvReferenceScan s;
        for (size_t i = 0; i < text.size(); ++i) {
            if (ConvScanReference(text, i, &s)) {
                found.emplace_back(s.number, s.generation);
                s = ConvReferenceScan{};
            }
        }
        return found;
    };
    using Refs = std::vector<std::pair<int64_t, int64_t>>;
    EXPECT_EQ(scan("12 0 R"), (Refs{{12, 0}}));
    EXPECT_EQ(scan("12 0 RG"), Refs{});
    EXPECT_EQ(scan("12 0R"), Refs{});
    EXPECT_EQ(scan("0 0 R"), Refs{});
    EXPECT_EQ(scan("5 7 12 0 R"), (Refs{{12, 0}}));
    EXPECT_EQ(scan("[3 0 R 9 0 R]"), (Refs{{3, 0}, {9, 0}}));
}

}  // namespace

// Words are matched without regard to case whatever the locale: under a Turkish
// one, which the dialog program takes from the desktop, "I" is no capital "i".
TEST(ReaderScanner, WordsMatchInAnyCaseUnderATurkishLocale) {
    const char* const old = std::setlocale(LC_CTYPE, nullptr);
    const std::string kept = old ? old : "C";
    if (!std::setlocale(LC_CTYPE, "tr_TR.UTF-8") && !std::setlocale(LC_CTYPE, "tr_TR"))
        GTEST_SKIP() << "no Turkish locale installed";
    const bool upper = PdfStartsWithNoCase("x TRAILER", 2, "trailer");
    const bool lower = PdfStartsWithNoCase("x trailer", 2, "TRAILER");
    const bool other = PdfStartsWithNoCase("x trailer", 2, "trailed");
    std::setlocale(LC_CTYPE, kept.c_str());
    EXPECT_TRUE(upper);
    EXPECT_TRUE(lower);
    EXPECT_FALSE(other);
}
