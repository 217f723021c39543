#include "engine/text_encoding.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    std::string utf8;
    std::string expected;
};

TEST(TextEncoding, PicksDocEncodingOrUtf16) {
    const Case cases[] = {
        {"ascii", "Chapter 1", "Chapter 1"},
        {"latin-1 letters", "Caf\xC3\xA9 \xC3\xBC", "Caf\xE9 \xFC"},
        {"codes that differ from latin-1", "\xE2\x82\xAC \xE2\x80\xA2 \xC5\x93", "\xA0 \x80 \x9C"},
        {"tab, lf and cr stay", "a\tb\nc\r", "a\tb\nc\r"},
        {"greek needs utf-16", "\xCE\xB1", std::string("\xFE\xFF\x03\xB1\0", 5)},
        {"one wide letter makes all utf-16", "A\xCE\xB1",
         std::string("\xFE\xFF\x00\x41\x03\xB1\0", 7)},
        {"beyond the BMP as a surrogate pair", "\xF0\x9F\x98\x80",
         std::string("\xFE\xFF\xD8\x3D\xDE\x00\0", 7)},
        {"soft hyphen has no code", "\xC2\xAD", std::string("\xFE\xFF\x00\xAD\0", 5)},
        {"invalid utf-8 becomes U+FFFD", "a\xFF", std::string("\xFE\xFF\x00\x61\xFF\xFD\0", 7)},
        {"truncated sequence", "\xE2\x82", std::string("\xFE\xFF\xFF\xFD\0", 5)},
        {"overlong form refused", "\xC0\xAF", std::string("\xFE\xFF\xFF\xFD\0", 5)},
        {"thorn and y-diaeresis first would read as the utf-16 mark", "\xC3\xBE\xC3\xBFx",
         std::string("\xFE\xFF\x00\xFE\x00\xFF\x00\x78\0", 9)},
        {"thorn and y-diaeresis later stay one byte each", "x\xC3\xBE\xC3\xBF", "x\xFE\xFF"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(PdfEncodeTextString(c.utf8), c.expected) << c.name;
}

TEST(TextEncoding, NulNeverReachesTheText) {
    // A NUL would end the engine's copy of the text early.
    EXPECT_EQ(PdfEncodeTextString(std::string("a\0b", 3)), "ab");
    const std::string wide = PdfEncodeTextString(std::string("\xCE\xB1\0", 3));
    EXPECT_EQ(wide, std::string("\xFE\xFF\x03\xB1\0", 5));
}

}  // namespace
