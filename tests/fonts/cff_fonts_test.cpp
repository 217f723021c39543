// Embedded OpenType fonts with CFF outlines and Macintosh character maps, judged
// by what viewers make of them: pdffonts, pdftotext, and the page as mutool draws
// it against the same text drawn from the font file itself by FreeType.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/document.h"
#include "engine/pdf.h"
#include "engine/state_fixture.h"
#include "font_tools.h"
#include "fonts/font_files_support.h"
#include "fonts/font_layer.h"
#include "support/run_command.h"

using tess::test::CommandResult;
using tess::test::InkOverlap;
using tess::test::OnePage;
using tess::test::PdfFonts;
using tess::test::Python;
using tess::test::ResourceFileVariable;
using tess::test::RunCommand;
using tess::test::ScratchDir;
using tess::test::Tool;
using tess::test::WriteFile;

namespace {

const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Small CFF fonts written by fontTools, and a resource file that names them as
// outline files: "TessNames" (glyph names unlike the glyph list's) and "TessCid"
// (the same glyphs, CID-keyed), with a Cyrillic encoding by glyph-list names.
class CffFonts : public tess::test::MadeFonts {
  protected:
    static void SetUpTestSuite() {
        MakeFonts("make_cff_fonts.py");
        WriteFile(*dir_ / "cyrillic.enc",
                  "space 32\nafii10065 0xE0\nafii10066 0xE1\nafii10067 0xE2\n");
        WriteFile(*dir_ / "fonts.res", ".\nFontOutline\nTessNames==" + Font("names.otf") +
                                           "\nTessCid==" + Font("cid.otf") + "\n.\nEncoding\n" +
                                           "cyrillic==" + Font("cyrillic.enc") + "\n.\n");
    }
};

}  // namespace

TEST_F(CffFonts, EmbeddedCffFontShowsTheGlyphOfEachCodesWidth) {
    struct Case {
        const char* encoding;
        std::string codes;  // in the encoding
        std::string text;   // what a reader gets back
    };
    const Case cases[] = {
        {"host", "AB\xDF\xB5 \x93\x96", "ABßµ “–"},  // WinAnsi's 181 is the micro sign, U+00B5
        {"cyrillic", "\xE0\xE1\xE2 \xE1", "абв б"},
    };
    ResourceFileVariable resources(Font("fonts.res"));
    for (const Case& c : cases) {
        const std::string name = std::string("cff-glyph-names-") + c.encoding;
        OnePage page(name, 400, 80);
        const int font = PdfFindFont(page.doc, "TessNames", c.encoding, 1);
        ASSERT_GE(font, 0) << page.doc->diagnostics.lastMessage;
        EXPECT_EQ(PdfFontRow(page.doc, font)->kind, kPdfFontOpenTypeCff);
        PdfSetFont(page.doc, font, 40);
        PdfSetTextPos(page.doc, 10, 30);
        PdfShowText(page.doc, c.codes.data(), c.codes.size());
        ASSERT_TRUE(page.End());
        const std::string fonts = PdfFonts(page.path);
        EXPECT_NE(fonts.find("Tess Names Type 1C Custom yes no yes"), std::string::npos) << fonts;
        EXPECT_NE(Tool({"pdftotext", page.path, "-"}).find(c.text), std::string::npos) << name;
        EXPECT_GT(InkOverlap(page.path, 400, 80, Font("names.otf"), 40, 10, 50, c.text), 0.9)
            << name;
    }
}

TEST_F(CffFonts, CidKeyedCffFontIsACidFontWithASubsetOfItsProgram) {
    ResourceFileVariable resources(Font("fonts.res"));
    for (const bool encrypted : {false, true}) {
        const std::string name = std::string("cff-cid-keyed") + (encrypted ? "-rc4" : "");
        tess::test::FontPage page(name, encrypted, 400, 80);
        const int font = PdfFindFont(page.doc, "TessCid", "host", 1);
        ASSERT_GE(font, 0) << page.doc->diagnostics.lastMessage;
        EXPECT_EQ(PdfFontRow(page.doc, font)->widths[0xDF], 700);
        const std::string codes = "AB\xDF\xB5 \x93\x96";
        PdfSetFont(page.doc, font, 40);
        PdfSetTextPos(page.doc, 10, 30);
        PdfShowText(page.doc, codes.data(), codes.size());
        ASSERT_TRUE(page.End());
        const std::string& password = page.password;
        const std::string fonts = PdfFonts(page.path, password);
        EXPECT_NE(fonts.find("CID Type 0C Custom yes yes yes"), std::string::npos) << fonts;
        EXPECT_NE(Tool({"pdftotext", "-upw", password, page.path, "-"}).find("ABßµ “–"),
                  std::string::npos)
            << name;
        EXPECT_GT(InkOverlap(page.path, 400, 80, Font("cid.otf"), 40, 10, 50, "ABßµ “–", password),
                  0.9)
            << name;
        // The program is the CFF table of a subset: CID-keyed, the glyphs shown
        // and .notdef, in the font's collection.
        const std::string subset = Python(R"(
import io, sys, pikepdf
from fontTools.cffLib import CFFFontSet
pdf = pikepdf.open(sys.argv[1], password=sys.argv[2])
for obj in pdf.objects:
    if isinstance(obj, pikepdf.Dictionary) and obj.get('/Subtype') == '/CIDFontType0':
        cff = CFFFontSet()
        cff.decompile(io.BytesIO(obj.FontDescriptor.FontFile3.read_bytes()), None)
        top = cff.topDictIndex[0]
        print(obj.FontDescriptor.FontFile3.Subtype, top.ROS, len(top.charset), obj.CIDSystemInfo.Ordering)
)",
                                          {page.path, password});
        EXPECT_EQ(subset, "/CIDFontType0C ('Adobe', 'Identity', 0) 8 Identity\n") << name;
    }
}

TEST(MacRomanFonts, WidthsComeFromTheSixteenBitGlyphIds) {
    OnePage page("truetype-macroman", 400, 80);
    const int font = PdfFindFont(page.doc, "DejaVu Sans", "macroman", 1);
    ASSERT_GE(font, 0);
    const PdfFontRecord* row = PdfFontRow(page.doc, font);
    ASSERT_EQ(row->encodingIndex, 1);
    // Each code's width as fontTools reads the Macintosh subtable and hmtx.
    std::istringstream expected(Python(R"(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
cmap = f['cmap'].getcmap(1, 0).cmap
upem = f['head'].unitsPerEm
print(*[int(f['hmtx'][cmap.get(c, '.notdef')][0] * 1000 / upem) for c in range(256)])
)",
                                       {kDejaVu}));
    for (size_t c = 0; c < 256; ++c) {
        int width = -1;
        expected >> width;
        EXPECT_EQ(row->widths[c], width) << c;
    }
    // “Hi” – … ™ in MacRoman.
    const std::string codes = "\xD2Hi\xD3 \xD0 \xC9 \xAA";
    PdfSetFont(page.doc, font, 40);
    PdfSetTextPos(page.doc, 10, 30);
    PdfShowText(page.doc, codes.data(), codes.size());
    ASSERT_TRUE(page.End());
    EXPECT_NE(PdfFonts(page.path).find("TrueType MacRoman yes no "), std::string::npos)
        << PdfFonts(page.path);
    EXPECT_NE(Tool({"pdftotext", page.path, "-"}).find("“Hi” – … ™"), std::string::npos);
    EXPECT_GT(InkOverlap(page.path, 400, 80, kDejaVu, 40, 10, 50, "“Hi” – … ™"), 0.9);
}
