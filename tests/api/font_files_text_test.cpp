// Text in fonts of the resource file: a Type1 font from its AFM metrics drawn and
// measured through the Conversion API, and UTF-8 text in fonts whose encoding
// comes from a user encoding file (each character finds its code through the
// file's Unicode values, or through the glyph list for a file of glyph names).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "api/conv.h"
#include "api/font_text.h"
#include "engine/pdf.h"
#include "fonts/font_files_support.h"
#include "fonts/fonts.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

using tess::api::ConvTextForFont;
using tess::test::kUrwFonts;
using tess::test::PdfIsClean;
using tess::test::ResourceFileVariable;
using tess::test::ScratchDir;
using tess::test::TestPdfPath;
using tess::test::ToolOutput;
using tess::test::WriteFile;

namespace {}  // namespace

TEST(TextForFont, UserEncodingsByUnicodeValueOrByGlyphName) {
    ScratchDir dir;
    WriteFile(dir / "uni.enc", "0x20AC 0x41\n0x00DF 66\n0x00C5 67\n");
    WriteFile(dir / "names.enc", "Aring 65\ngermandbls 66\nEuro 0x80\n");
    // Glyph names that say their character's code.
    WriteFile(dir / "codes.enc", "uni00E9 0xE9\nu00C5 65\nu1F600 66\nuni00e8 67\nA 0x44\n");
    WriteFile(dir / "res",
              ".\nEncoding\nuni==" + (dir / "uni.enc") + "\nnames==" + (dir / "names.enc") +
                  "\ncodes==" + (dir / "codes.enc") +
                  "\n.\nFontAFM\nNimbusSans-Regular==" + kUrwFonts + "NimbusSans-Regular.afm\n.\n");
    ResourceFileVariable variable(dir / "res");
    PdfDocumentPtr doc(PdfCreateDocument(nullptr));
    const int uni = PdfFindFont(doc.get(), "NimbusSans-Regular", "uni", 0);
    const int names = PdfFindFont(doc.get(), "NimbusSans-Regular", "names", 0);
    const int codes = PdfFindFont(doc.get(), "NimbusSans-Regular", "codes", 0);
    const int ttf = PdfFindFont(doc.get(), "DejaVu Sans", "codes", 0);
    ASSERT_GE(uni, 0);
    ASSERT_GE(names, 0);
    ASSERT_GE(codes, 0);
    ASSERT_GE(ttf, 0);
    EXPECT_EQ(ConvTextForFont(doc.get(), uni, "€ßÅA"), "ABC?");
    EXPECT_EQ(ConvTextForFont(doc.get(), names, "Åß€A"), "AB\x80?");
    // Lower-case digits name nothing; a character beyond the first plane keeps its
    // code ("u1F600").
    for (const int font : {codes, ttf})
        EXPECT_EQ(ConvTextForFont(doc.get(), font, "éÅè😀A"), std::string("\xE9") + "A?BD");
    // The TrueType widths come through the font's cmap for the named character.
    EXPECT_EQ(PdfFontRow(doc.get(), ttf)->widths[0xE9], 615);  // 1260 of 2048 units
    EXPECT_EQ(PdfFontRow(doc.get(), ttf)->widths['A'], 684);   // Å, 1401 of 2048
}

TEST(ConvAddText, AType1FontFromTheResourceFile) {
    ScratchDir dir;
    WriteFile(dir / "res",
              ".\n/" + kUrwFonts + "\nFontAFM\nNimbusSans-Bold=NimbusSans-Bold.afm\n.\n");
    ResourceFileVariable variable(dir / "res");
    const std::string path = TestPdfPath("api-text-afm-font");
    const int h = ConvCreateDocument(path.c_str());
    ASSERT_NE(h, 0);
    ASSERT_EQ(ConvSetParam(h, CONV_TEXT_FONT, 1, 20, "NimbusSans-Bold", nullptr), 1);
    // "Wß€": W 944, germandbls 611, Euro 556 thousandths of 20 points.
    char text[] = "W\xC3\x9F\xE2\x82\xAC";
    EXPECT_EQ(ConvGetInfo(h, CONV_INFO_TEXT_WIDTH, 0, 0, text, nullptr), 42);
    EXPECT_EQ(ConvAddText(h, 50, 50, "Grüße, 5 €", 0), 1);
    ASSERT_EQ(ConvCloseDocument(h), 1);
    ASSERT_TRUE(PdfIsClean(path));
    EXPECT_NE(ToolOutput({"pdffonts", path})
                  .find("NimbusSans-Bold                      Type 1     "
                        "       WinAnsi          no  no"),
              std::string::npos);
    EXPECT_NE(ToolOutput({"pdftotext", path, "-"}).find("Grüße, 5 €"), std::string::npos);
}

// A symbol font named with its AFM metrics names its own symbols at the codes of
// the Latin letters, and winansi names none of its glyphs: its text is set in the
// font's own encoding, measured with its symbols' widths, and drawn and read back
// as those symbols.
TEST(ConvAddText, ASymbolFontOfTheResourceFileIsSetInItsOwnEncoding) {
    ScratchDir dir;
    ToolOutput({"t1binary", kUrwFonts + "StandardSymbolsPS.t1", dir / "symbol.pfb"});
    WriteFile(dir / "res", ".\n/" + kUrwFonts +
                               "\nFontAFM\nStandardSymbolsPS=StandardSymbolsPS.afm\n"
                               "D050000L=D050000L.afm\n.\nFontOutline\nStandardSymbolsPS==" +
                               (dir / "symbol.pfb") + "\n.\n");
    ResourceFileVariable variable(dir / "res");
    struct Case {
        const char* font;
        const char* text;
        int width;  // at 40 points
    };
    // alpha 631 + beta 549 + chi 549; the dingbats a10 692 and a60 789.
    for (const Case c : {Case{"StandardSymbolsPS", "abc", 69}, Case{"D050000L", "Aa", 59}}) {
        SCOPED_TRACE(c.font);
        const std::string path = TestPdfPath(std::string("api-text-afm-") + c.font);
        const int h = ConvCreateDocument(path.c_str());
        ASSERT_NE(h, 0);
        ASSERT_EQ(ConvSetParam(h, CONV_TEXT_FONT, 1, 40, c.font, nullptr), 1);
        std::string text = c.text;
        EXPECT_EQ(ConvGetInfo(h, CONV_INFO_TEXT_WIDTH, 0, 0, text.data(), nullptr), c.width);
        EXPECT_EQ(ConvAddText(h, 20, 20, c.text, 0), 1);
        ASSERT_EQ(ConvCloseDocument(h), 1);
        ASSERT_TRUE(PdfIsClean(path));
    }
    // With its program embedded every viewer reads the symbols back.
    const std::string path = TestPdfPath("api-text-afm-symbol-embedded");
    PdfDocument* doc = PdfCreateDocument(path.c_str());
    ASSERT_NE(doc, nullptr);
    PdfBeginPage(doc, 200, 100);
    const int font = PdfFindFont(doc, "StandardSymbolsPS", "host", 1);
    ASSERT_GE(font, 0);
    PdfSetFont(doc, font, 40);
    PdfSetTextPos(doc, 20, 40);
    PdfShow(doc, "abc");
    PdfEndPage(doc);
    ASSERT_EQ(PdfEndDocument(doc), 1);
    ASSERT_TRUE(PdfIsClean(path));
    EXPECT_EQ(ToolOutput({"pdftotext", path, "-"}).substr(0, 6), "\u03B1\u03B2\u03C7");
}

namespace {

// The text font `font` of a new document asked to draw a line: the reason the
// Conversion API gives when it cannot ("" when it drew it).
std::string TextFontRefusal(const std::string& font, const std::string& name) {
    const std::string path = TestPdfPath(name);
    const int h = ConvCreateDocument(path.c_str());
    EXPECT_NE(h, 0);
    EXPECT_EQ(ConvAddLine(h, 10, 10, 100, 10, 1, 0), 1);  // a page, with the text or not
    EXPECT_EQ(ConvSetParam(h, CONV_TEXT_FONT, 1, 12, font.c_str(), nullptr), 1);
    const bool drawn = ConvAddText(h, 20, 20, "x", 0) == 1;
    const std::string why = drawn ? "" : ConvGetLastFailure();
    EXPECT_EQ(ConvCloseDocument(h), 1);
    EXPECT_TRUE(PdfIsClean(path));
    return why;
}

void Put32(std::string& b, size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

uint32_t Get32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(b[at + i]);
    return v;
}

}  // namespace

// A collection whose face is damaged (its table "glyf" runs past the end of the
// file) says so, naming the file and the table, rather than that no face of it
// has the name asked for.
TEST(ConvAddText, ADamagedFaceOfACollectionIsNamedWithItsDamage) {
    ScratchDir dir;
    // DejaVu Sans as the one face of a collection: the collection's 16-byte header
    // before it, its tables' offsets moved on by as much.
    const std::string font =
        tess::test::ReadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_GT(font.size(), 12u);
    std::string collection = std::string("ttcf\0\1\0\0\0\0\0\1\0\0\0\x10", 16) + font;
    const size_t tables =
        static_cast<size_t>(static_cast<uint8_t>(font[4]) << 8 | static_cast<uint8_t>(font[5]));
    bool damaged = false;
    for (size_t i = 0; i < tables; ++i) {
        const size_t entry = 16 + 12 + i * 16;
        Put32(collection, entry + 8, Get32(collection, entry + 8) + 16);
        if (collection.compare(entry, 4, "glyf") == 0) {
            Put32(collection, entry + 12, static_cast<uint32_t>(collection.size()));
            damaged = true;
        }
    }
    ASSERT_TRUE(damaged);
    WriteFile(dir / "damaged.ttc", collection);
    WriteFile(dir / "res",
              ".\nFontOutline\nDejaVu Sans Damaged==" + (dir / "damaged.ttc") + "\n.\n");
    ResourceFileVariable variable(dir / "res");
    const std::string why = TextFontRefusal("DejaVu Sans Damaged", "api-text-collection-damaged");
    EXPECT_NE(why.find(dir / "damaged.ttc"), std::string::npos) << why;
    EXPECT_NE(why.find("face 0 is damaged"), std::string::npos) << why;
    EXPECT_NE(why.find("table glyf lies outside the file"), std::string::npos) << why;
}

// An AFM FontName becomes the font's /BaseFont: one too long for a PDF name is
// refused with the file and its line, as other values no font has are; one of 126
// bytes is taken.
TEST(ConvAddText, AnAfmFontNameTooLongForAPdfNameIsRefused) {
    ScratchDir dir;
    struct Case {
        size_t length;
        bool taken;
    };
    for (const Case c : {Case{126, true}, Case{127, false}, Case{5000, false}}) {
        SCOPED_TRACE(c.length);
        const std::string afm = dir / ("long" + std::to_string(c.length) + ".afm");
        WriteFile(afm, "StartFontMetrics 4.1\nComment a font\nFontName " +
                           std::string(c.length, 'N') +
                           "\nStartCharMetrics 1\nC 32 ; WX 250 ; N space ; B 0 0 0 0 ;\n"
                           "EndCharMetrics\nEndFontMetrics\n");
        WriteFile(dir / "res", ".\nFontAFM\nTessLong==" + afm + "\n.\n");
        ResourceFileVariable variable(dir / "res");
        const std::string why =
            TextFontRefusal("TessLong", "api-text-afm-name-" + std::to_string(c.length));
        if (c.taken) {
            EXPECT_EQ(why, "");
            continue;
        }
        EXPECT_NE(
            why.find(
                afm +
                ": line 3: FontName longer than the 126 bytes every reader takes in a PDF name"),
            std::string::npos)
            << why;
    }
}
