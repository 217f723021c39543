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
