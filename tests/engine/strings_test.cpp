#include <gtest/gtest.h>

#include <vector>

#include "engine_test_util.h"

using namespace tess::engine;

namespace {

using tess::test::Captured;

class Strings : public ::testing::Test {
  protected:
    void SetUp() override { document = tess::test::NewBufferDocument(); }
    void TearDown() override { PdfDeleteDocument(document); }
    std::string Write(auto write) { return Captured(document, write); }
    PdfDocument* document = nullptr;
};

TEST_F(Strings, LiteralsEscapeDelimitersAndLineEnds) {
    const std::string bytes = std::string("a(b)c\\\n\r\x01\xE9", 10);
    EXPECT_EQ(Write([&] { PdfWriteLiteral(document, bytes.data(), bytes.size()); }),
              std::string("(a\\(b\\)c\\\\\\n\\r\x01\xE9)", 17));
}

TEST_F(Strings, NamesEscapeDelimitersAndBytesOutsidePrintableAscii) {
    const struct {
        std::string in, out;
    } kCases[] = {
        {"A B", "A#20B"},
        {"\xE9t\xE9", "#E9t#E9"},
        {"a/b#c(d)", "a#2Fb#23c#28d#29"},
        {"x\ty\x7F", "x#09y#7F"},
        {"Plain-Name_1.2", "Plain-Name_1.2"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Write([&] { PdfWriteNameChars(document, c.in.data(), c.in.size()); }), c.out);
}

// UTF-16BE texts end at a 0x0000 code unit, found in 2-byte steps: a zero byte that
// is half of a character, or that straddles two characters, does not end them.
TEST_F(Strings, Utf16TextsAreMeasuredInCodeUnits) {
    const struct {
        std::string text;  // terminated by two zero bytes after these
        size_t length;
    } kCases[] = {
        {std::string("\xFE\xFF\x00\x41", 4), 4},
        {std::string("\xFE\xFF\x01\x00\x00\x42", 6), 6},  // U+0100 U+0042
        {std::string("\xFE\xFF\x4E\x2D\x00\x00\x00\x41", 8), 4},
        {std::string("\xFE\xFF", 2), 2},
    };
    for (const auto& c : kCases) {
        std::string stored = c.text + std::string("\0\0", 2);
        EXPECT_EQ(PdfUtf16Length(stored.c_str()), c.length);
        EXPECT_EQ(PdfTextSize(stored.c_str()), c.length + 2);
        std::string literal = Write([&] { PdfWriteTextString(document, stored.c_str()); });
        EXPECT_EQ(literal.size(), c.length + 2) << "literal of the code units, no terminator";
    }
    EXPECT_EQ(PdfTextSize("abc"), 4u);
    EXPECT_EQ(Write([&] { PdfWriteTextString(document, "x)"); }), "(x\\))");
}

// A text copied into a std::string keeps every code unit, and the string is written
// by its size: zero bytes inside a UTF-16BE text, or an odd byte at its end, neither
// cut it short nor let the writer read past it.
TEST_F(Strings, TextsHeldInStringsAreWrittenWhole) {
    const std::string raw("\xFE\xFF\x00h\x01\x00\x00\x00tail", 12);
    const std::string copy = PdfStrDup(raw.c_str());
    EXPECT_EQ(copy, std::string("\xFE\xFF\x00h\x01\x00", 6));
    EXPECT_EQ(PdfStrDup("plain"), "plain");
    EXPECT_EQ(PdfStrDup(nullptr), "");
    EXPECT_EQ(Write([&] { PdfWriteTextString(document, copy); }),
              std::string("(\xFE\xFF\x00h\x01\x00)", 8));
    const std::string odd("\xFE\xFF\x00", 3);
    EXPECT_EQ(Write([&] { PdfWriteTextString(document, odd); }), std::string("(\xFE\xFF\x00)", 5));
}

// With a byte count, a plain text ends at its terminator or at the count, whichever
// comes first: the bytes are held in exactly-sized heap blocks, so reading past the
// count would be caught.
TEST_F(Strings, CountedTextsNeverReadPastTheirCount) {
    const struct {
        std::string bytes, literal;
    } kCases[] = {
        {"abc", "(abc)"},
        {std::string("ab\0cd", 5), "(ab)"},
        {std::string("\xFE\xFF\x00\x41", 4), std::string("(\xFE\xFF\x00\x41)", 6)},
        {std::string("\xFE\xFF\x00\x41\x00\x00\x00\x42", 8), std::string("(\xFE\xFF\x00\x41)", 6)},
        {std::string("\xFE\xFF\x00", 3), std::string("(\xFE\xFF)", 4)},
    };
    for (const auto& c : kCases) {
        std::vector<unsigned char> exact(c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(Write([&] { PdfWriteTextStringN(document, exact.data(), exact.size()); }),
                  c.literal);
    }
}

// An encrypted text string is as long as its text, zero bytes of UTF-16 included.
TEST_F(Strings, EncryptedHexUsesTheWholeText) {
    PdfDeleteDocument(document);
    document = PdfNewDocument();
    ASSERT_EQ(PdfSetSecurity(document, 1, 0, 16, "o", "u"), 1);
    ASSERT_EQ(PdfOpenOutputFile(document, nullptr), 1);
    const std::string utf16("\xFE\xFF\x00\x41\x00\x42\x00\x00", 8);
    EXPECT_EQ(Write([&] { PdfWriteEncryptedHex(document, 7, utf16.c_str()); }).size(), 12u);
    EXPECT_EQ(Write([&] { PdfWriteEncryptedHex(document, 7, "abc"); }).size(), 6u);
    // Decrypting with the same object key gives the text back.
    std::string hex = Write([&] { PdfWriteEncryptedHexN(document, 7, "hello", 5); });
    unsigned char key[16];
    size_t keyLength = 0;
    PdfObjectKey(document, 7, 0, key, &keyLength);
    Rc4State state;
    Rc4SetKey(&state, key, keyLength);
    std::string plain;
    for (size_t i = 0; i < hex.size(); i += 2) {
        unsigned char b = static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        Rc4Crypt(&state, &b, &b, 1);
        plain += static_cast<char>(b);
    }
    EXPECT_EQ(plain, "hello");
}

TEST_F(Strings, CaseInsensitiveComparison) {
    EXPECT_EQ(PdfCompareNoCase("FitPage", "fitpage"), 0);
    EXPECT_NE(PdfCompareNoCase("FitPage", "fitwidth"), 0);
    EXPECT_EQ(PdfCompareNoCaseN("CropBox.llx", "cropbox.LLY", 10), 0);
}

}  // namespace
