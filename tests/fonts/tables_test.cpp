// The generated tables against their sources: the glyph list files, glibc's iconv
// for the encodings, the values the standard rows are known by, and the AFM files
// as fontTools reads them.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "fonts/font_layer.h"
#include "fonts/generated_tables.h"
#include "support/run_command.h"

using namespace tess::engine;

using tess::test::CommandResult;
using tess::test::RunCommand;

namespace {

const std::string kData = std::string(TESSALINE_SOURCE_DIR) + "/fonts/data";

std::map<std::string, unsigned> ReadList(const std::string& file, size_t& count) {
    std::ifstream in(kData + "/glyphlist/" + file);
    std::map<std::string, unsigned> pairs;
    std::string line;
    count = 0;
    while (std::getline(in, line)) {
        size_t semi = line.find(';');
        if (semi == std::string::npos) continue;
        ++count;
        pairs.emplace(line.substr(semi + 1), std::stoul(line.substr(0, semi), nullptr, 16));
    }
    return pairs;
}

}  // namespace

TEST(GlyphList, NamesAndValuesBothWays) {
    struct Case {
        const char* name;
        uint32_t unicode;
    };
    for (Case c : {Case{"A", 0x41}, Case{"Euro", 0x20AC}, Case{"mu", 0x3BC}, Case{"space", 0x20},
                   Case{"p", 0x70}, Case{"Delta", 0x394}, Case{"nosuchglyph", 0},
                   // Names that say their character's code: four upper-case digits
                   // after "uni", four to six after "u", no surrogates.
                   Case{"uni00E9", 0xE9}, Case{"uni0430", 0x430}, Case{"u00E9", 0xE9},
                   Case{"u1F600", 0x1F600}, Case{"u10FFFF", 0x10FFFF}, Case{"uni00e9", 0},
                   Case{"uniD800", 0}, Case{"uni00E90301", 0}, Case{"u110000", 0}, Case{"u12", 0},
                   Case{"uniXYZW", 0}, Case{"u1234567", 0}}) {
        EXPECT_EQ(PdfUnicodeForGlyphName(nullptr, c.name), c.unicode) << c.name;
    }
    EXPECT_EQ(PdfUnicodeForGlyphName(nullptr, nullptr), 0u);
    struct Back {
        uint32_t unicode;
        const char* name;
    };
    for (Back b : {Back{0xA0, "space"}, Back{0xAD, "hyphen"}, Back{0x2206, "Delta"},
                   Back{0x70, "p"}, Back{0x2022, "bullet"}}) {
        ASSERT_NE(PdfGlyphNameForUnicode(nullptr, b.unicode), nullptr) << b.unicode;
        EXPECT_STREQ(PdfGlyphNameForUnicode(nullptr, b.unicode), b.name);
    }
    EXPECT_EQ(PdfGlyphNameForUnicode(nullptr, 0x4E00), nullptr);
}

TEST(GlyphList, EveryRowOfBothFilesIsFound) {
    size_t byNameCount = 0, byUnicodeCount = 0;
    const auto byName = ReadList("by-name.txt", byNameCount);
    EXPECT_EQ(byNameCount, 1039u);
    for (const auto& [name, value] : byName)
        EXPECT_EQ(PdfUnicodeForGlyphName(nullptr, name.c_str()), value) << name;
    std::ifstream in(kData + "/glyphlist/by-unicode.txt");
    std::string line;
    while (std::getline(in, line)) {
        size_t semi = line.find(';');
        if (semi == std::string::npos) continue;
        ++byUnicodeCount;
        const char* name = PdfGlyphNameForUnicode(
            nullptr, static_cast<uint32_t>(std::stoul(line.substr(0, semi), nullptr, 16)));
        ASSERT_NE(name, nullptr) << line;
        EXPECT_EQ(name, line.substr(semi + 1));
    }
    EXPECT_EQ(byUnicodeCount, 1051u);
}

namespace {

// The Unicode value of one byte in a glibc character set, 0 when it has none.
uint32_t Iconv(const char* charset, int code) {
    iconv_t cd = iconv_open("UTF-32BE", charset);
    if (cd == reinterpret_cast<iconv_t>(-1)) return 0xFFFFFFFF;
    char in[1] = {static_cast<char>(code)};
    unsigned char out[4] = {};
    char* ip = in;
    char* op = reinterpret_cast<char*>(out);
    size_t il = 1, ol = 4;
    size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1)) return 0;
    return (uint32_t{out[0]} << 24) | (uint32_t{out[1]} << 16) | (uint32_t{out[2]} << 8) | out[3];
}

// Unicode values that the same glyph name stands for.
uint32_t Canonical(uint32_t u) {
    switch (u) {
        case 0xA0:
            return 0x20;
        case 0xAD:
            return 0x2D;
        case 0x2126:
            return 0x3A9;
        case 0x2206:
            return 0x394;
        case 0x2215:
            return 0x2044;
        case 0x2219:
            return 0xB7;
        case 0x2C9:
            return 0xAF;
    }
    return u;
}

}  // namespace

TEST(Encodings, EachTableIsItsCodePageWithTheDocumentedExceptions) {
    struct Enc {
        int index;
        const char* charset;
        const char* name;
        const char* pdfName;
        std::map<int, const char*> exceptions;  // code -> glyph name (null: none)
        int firstGlyph;
    };
    const Enc encodings[] = {
        {0,
         "CP1252",
         "winansi",
         "WinAnsiEncoding",
         {{127, "bullet"},
          {129, "bullet"},
          {141, "bullet"},
          {143, "bullet"},
          {144, "bullet"},
          {157, "bullet"}},
         32},
        {1,
         "MACINTOSH",
         "macroman",
         "MacRomanEncoding",
         {{127, nullptr},
          {173, nullptr},
          {176, nullptr},
          {178, nullptr},
          {179, nullptr},
          {182, nullptr},
          {183, nullptr},
          {184, nullptr},
          {185, nullptr},
          {186, nullptr},
          {189, nullptr},
          {195, nullptr},
          {197, nullptr},
          {198, nullptr},
          {215, nullptr},
          {219, "currency"},
          {240, nullptr}},
         32},
        {2, "IBM1047", "ebcdic", "", {{96, "minus"}, {179, "dotaccent"}, {255, nullptr}}, 64},
    };
    for (const Enc& e : encodings) {
        const PdfEncoding* enc = PdfBuiltinEncoding(e.index);
        ASSERT_NE(enc, nullptr);
        EXPECT_EQ(enc->name, e.name);
        EXPECT_EQ(enc->pdfName, e.pdfName);
        for (int code = 0; code < 256; ++code) {
            const char* glyph = enc->glyphNames[static_cast<size_t>(code)];
            const uint32_t u = enc->unicode[static_cast<size_t>(code)];
            auto ex = e.exceptions.find(code);
            if (code < e.firstGlyph || (ex != e.exceptions.end() && ex->second == nullptr)) {
                EXPECT_EQ(glyph, nullptr) << e.name << " " << code;
                EXPECT_EQ(u, 0) << e.name << " " << code;
                continue;
            }
            if (ex != e.exceptions.end()) {
                ASSERT_NE(glyph, nullptr) << e.name << " " << code;
                EXPECT_STREQ(glyph, ex->second) << e.name << " " << code;
                EXPECT_EQ(u, PdfUnicodeForGlyphName(nullptr, ex->second));
                continue;
            }
            const uint32_t expected = Iconv(e.charset, code);
            ASSERT_NE(expected, 0xFFFFFFFFu) << e.charset;
            if (glyph == nullptr) {
                // Only a character the glyph list does not name has no glyph.
                EXPECT_EQ(PdfGlyphNameForUnicode(nullptr, expected), nullptr)
                    << e.name << " " << code;
                continue;
            }
            EXPECT_EQ(Canonical(u), Canonical(expected)) << e.name << " " << code << " " << glyph;
        }
    }
}

// Each code's Unicode value is the one the glyph list gives its glyph name, the
// value text drawn in that encoding is read back as; but "mu", which the list
// gives the Greek letter and the micro sign, is at every code the micro sign of
// the code pages.
TEST(Encodings, EachValueIsTheGlyphListsForItsName) {
    for (int index = 0; index < 3; ++index) {
        const PdfEncoding* enc = PdfBuiltinEncoding(index);
        ASSERT_NE(enc, nullptr);
        ASSERT_EQ(enc->unicode.size(), 256u);
        int micro = 0;
        for (size_t code = 0; code < 256; ++code) {
            const char* glyph = enc->glyphNames[code];
            const bool mu = glyph != nullptr && std::string(glyph) == "mu";
            micro += mu;
            EXPECT_EQ(enc->unicode[code], mu ? 0xB5 : PdfUnicodeForGlyphName(nullptr, glyph))
                << enc->name << " " << code;
        }
        EXPECT_EQ(micro, 1) << enc->name;
    }
}

TEST(Encodings, TellingRows) {
    const PdfEncoding* win = PdfBuiltinEncoding(0);
    const PdfEncoding* mac = PdfBuiltinEncoding(1);
    const PdfEncoding* ebc = PdfBuiltinEncoding(2);
    EXPECT_STREQ(win->glyphNames[149], "bullet");
    EXPECT_STREQ(win->glyphNames[129], "bullet");
    EXPECT_EQ(win->unicode[129], 0x2022);
    EXPECT_STREQ(win->glyphNames[128], "Euro");
    EXPECT_EQ(win->unicode[160], 0x20);
    EXPECT_EQ(win->unicode[173], 0x2D);
    // The micro sign, in each code page's place for it.
    EXPECT_EQ(win->unicode[181], 0xB5);
    EXPECT_EQ(mac->unicode[181], 0xB5);
    EXPECT_EQ(ebc->unicode[160], 0xB5);
    EXPECT_STREQ(mac->glyphNames[219], "currency");
    EXPECT_STREQ(mac->glyphNames[202], "space");
    EXPECT_EQ(mac->glyphNames[240], nullptr);
    EXPECT_EQ(mac->unicode[240], 0);
    const std::map<int, const char*> ebcdic = {
        {64, "space"},      {65, "space"},     {74, "cent"},          {75, "period"},
        {79, "bar"},        {90, "exclam"},    {95, "asciicircum"},   {96, "minus"},
        {129, "a"},         {137, "i"},        {173, "bracketleft"},  {176, "logicalnot"},
        {186, "Yacute"},    {187, "dieresis"}, {189, "bracketright"}, {192, "braceleft"},
        {193, "A"},         {201, "I"},        {202, "hyphen"},       {208, "braceright"},
        {224, "backslash"}, {240, "zero"},     {249, "nine"}};
    for (const auto& [code, name] : ebcdic) {
        ASSERT_NE(ebc->glyphNames[static_cast<size_t>(code)], nullptr) << code;
        EXPECT_STREQ(ebc->glyphNames[static_cast<size_t>(code)], name) << code;
    }
    EXPECT_EQ(ebc->unicode[96], 0x2212);
}

namespace {

struct CoreExpect {
    const char* name;
    int encoding, flags;
    const char* scheme;
    float italic;
    int fixed;
    float bbox[4];
    int cap, xh, asc, desc, stemV, stemH;
};

// The rows as fonts are documented to have them.
const CoreExpect kCore[14] = {
    {"Courier-Bold",
     0,
     0x40021,
     "AdobeStandardEncoding",
     0,
     1,
     {-113, -250, 749, 801},
     562,
     439,
     629,
     -157,
     106,
     84},
    {"Courier-BoldOblique",
     0,
     0x40061,
     "AdobeStandardEncoding",
     -12,
     1,
     {-57, -250, 869, 801},
     562,
     439,
     629,
     -157,
     106,
     84},
    {"Courier-Oblique",
     0,
     0x61,
     "AdobeStandardEncoding",
     -12,
     1,
     {-27, -250, 849, 805},
     562,
     426,
     629,
     -157,
     51,
     51},
    {"Courier",
     0,
     0x21,
     "AdobeStandardEncoding",
     0,
     1,
     {-23, -250, 715, 805},
     562,
     426,
     629,
     -157,
     51,
     51},
    {"Helvetica-Bold",
     0,
     0x40020,
     "AdobeStandardEncoding",
     0,
     0,
     {-170, -228, 1003, 962},
     718,
     532,
     718,
     -207,
     140,
     118},
    {"Helvetica-BoldOblique",
     0,
     0x40060,
     "AdobeStandardEncoding",
     -12,
     0,
     {-174, -228, 1114, 962},
     718,
     532,
     718,
     -207,
     140,
     118},
    {"Helvetica-Oblique",
     0,
     0x60,
     "AdobeStandardEncoding",
     -12,
     0,
     {-170, -225, 1116, 931},
     718,
     523,
     718,
     -207,
     88,
     76},
    {"Helvetica",
     0,
     0x20,
     "AdobeStandardEncoding",
     0,
     0,
     {-166, -225, 1000, 931},
     718,
     523,
     718,
     -207,
     88,
     76},
    {"Symbol", -1, 0x4, "FontSpecific", 0, 0, {-180, -293, 1090, 1010}, 700, 0, 800, -200, 85, 92},
    {"Times-Bold",
     0,
     0x40020,
     "AdobeStandardEncoding",
     0,
     0,
     {-168, -218, 1000, 935},
     676,
     461,
     683,
     -217,
     139,
     44},
    {"Times-BoldItalic",
     0,
     0x40060,
     "AdobeStandardEncoding",
     -15,
     0,
     {-200, -218, 996, 921},
     669,
     462,
     683,
     -217,
     121,
     42},
    {"Times-Italic",
     0,
     0x60,
     "AdobeStandardEncoding",
     -15.5,
     0,
     {-169, -217, 1010, 883},
     653,
     441,
     683,
     -217,
     76,
     32},
    {"Times-Roman",
     0,
     0x20,
     "AdobeStandardEncoding",
     0,
     0,
     {-168, -218, 1000, 898},
     662,
     450,
     683,
     -217,
     84,
     28},
    {"ZapfDingbats",
     -1,
     0x4,
     "FontSpecific",
     0,
     0,
     {-1, -143, 981, 820},
     700,
     0,
     800,
     -200,
     90,
     28},
};

}  // namespace

TEST(CoreFonts, HeaderMetricsAreTheDocumentedOnes) {
    for (int i = 0; i < 14; ++i) {
        const CoreExpect& e = kCore[i];
        const PdfCoreFontRow& r = kPdfCoreFontRows[i];
        SCOPED_TRACE(e.name);
        EXPECT_STREQ(r.name, e.name);
        EXPECT_EQ(r.encodingIndex, e.encoding);
        EXPECT_EQ(r.flags, e.flags);
        EXPECT_STREQ(r.encodingScheme, e.scheme);
        EXPECT_FLOAT_EQ(r.italicAngle, e.italic);
        EXPECT_EQ(r.fixedPitch, e.fixed);
        for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(r.fontBBox[k], e.bbox[k]);
        EXPECT_EQ(r.capHeight, e.cap);
        EXPECT_EQ(r.xHeight, e.xh);
        EXPECT_EQ(r.ascent, e.asc);
        EXPECT_EQ(r.descent, e.desc);
        EXPECT_EQ(r.stemV, e.stemV);
        EXPECT_EQ(r.stemH, e.stemH);
        EXPECT_EQ(r.underlinePosition, -100);
        EXPECT_EQ(r.underlineThickness, 50);
    }
}

TEST(CoreFonts, TellingWidths) {
    auto row = [](const char* name) -> const PdfCoreFontRow& {
        for (const PdfCoreFontRow& r : kPdfCoreFontRows)
            if (std::strcmp(r.name, name) == 0) return r;
        throw std::runtime_error(name);
    };
    for (const char* courier :
         {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"})
        for (int code = 0; code < 256; ++code)
            EXPECT_EQ(row(courier).widths[code], 600) << courier << code;
    struct Telling {
        const char* font;
        int space, euro, bullet, nbsp, shy;
    };
    for (Telling t : {Telling{"Helvetica", 278, 556, 350, 278, 333},
                      Telling{"Helvetica-Bold", 278, 556, 350, 278, 333},
                      Telling{"Times-Roman", 250, 500, 350, 250, 333},
                      Telling{"Times-BoldItalic", 250, 500, 350, 250, 333},
                      Telling{"Symbol", 250, 250, 250, 750, 603}}) {
        const PdfCoreFontRow& r = row(t.font);
        SCOPED_TRACE(t.font);
        for (int code = 0; code <= 32; ++code) EXPECT_EQ(r.widths[code], t.space);
        EXPECT_EQ(r.widths[128], t.euro);
        for (int code : {127, 129, 141, 143, 144, 149, 157})
            EXPECT_EQ(r.widths[code], t.bullet) << code;
        EXPECT_EQ(r.widths[160], t.nbsp);
        EXPECT_EQ(r.widths[173], t.shy);
    }
    const int zapfBullets[7] = {278, 390, 334, 278, 278, 278, 278};
    const int codes[7] = {127, 129, 141, 143, 144, 149, 157};
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(row("ZapfDingbats").widths[codes[k]], zapfBullets[k]) << codes[k];
    EXPECT_EQ(row("ZapfDingbats").widths[128], 390);
    EXPECT_EQ(row("ZapfDingbats").widths[173], 788);
    const int helvetica[95] = {
        278,  278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,  //
        556,  556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,  //
        1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,  //
        667,  778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,  //
        333,  556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,  //
        556,  556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584};
    for (int code = 32; code <= 126; ++code)
        EXPECT_EQ(row("Helvetica").widths[code], helvetica[code - 32]) << code;
}

// Every width against the AFM file as fontTools reads it: the glyph each code
// names in the font's encoding, or the glyph with that code for the symbol fonts.
TEST(CoreFonts, WidthsAreTheAfmValuesAsFontToolsReadsThem) {
    const std::string script =
        "import sys, glob, os\n"
        "from fontTools import afmLib\n"
        "for path in sorted(glob.glob(sys.argv[1] + '/*.afm')):\n"
        "    afm = afmLib.AFM(path)\n"
        "    name = os.path.basename(path)[:-4]\n"
        "    for glyph, (code, wx, box) in afm._chars.items():\n"
        "        print(name, glyph, code, wx)\n";
    CommandResult r = RunCommand({"/usr/bin/python3", "-c", script, kData + "/core14-afm"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::map<std::string, std::map<std::string, int>> byName;
    std::map<std::string, std::map<int, int>> byCode;
    std::istringstream lines(r.out);
    std::string font, glyph;
    int code, wx;
    while (lines >> font >> glyph >> code >> wx) {
        byName[font][glyph] = wx;
        if (code >= 0 && code <= 255) byCode[font][code] = wx;
    }
    ASSERT_EQ(byName.size(), 14u);
    const PdfEncoding* win = PdfBuiltinEncoding(0);
    for (const PdfCoreFontRow& row : kPdfCoreFontRows) {
        const int space = byName[row.name].at("space");
        for (int c = 0; c < 256; ++c) {
            int expected = space;
            if (row.encodingIndex == 0) {
                const char* g = win->glyphNames[static_cast<size_t>(c)];
                if (g && byName[row.name].count(g)) expected = byName[row.name][g];
            } else if (byCode[row.name].count(c)) {
                expected = byCode[row.name][c];
            }
            EXPECT_EQ(row.widths[c], expected) << row.name << " " << c;
        }
    }
}
