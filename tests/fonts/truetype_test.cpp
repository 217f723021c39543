// TrueType and OpenType fonts, installed or from a file, as fontTools reads the
// same files and as pdffonts, pdftotext, pikepdf, qpdf and mutool read the PDFs.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/document.h"
#include "engine/pdf.h"
#include "engine/state_fixture.h"
#include "font_tools.h"
#include "fonts/font_layer.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

using namespace tess::engine;

using tess::test::CommandResult;
using tess::test::FontPage;
using tess::test::OnePage;
using tess::test::PdfFonts;
using tess::test::Python;
using tess::test::RunCommand;
using tess::test::ScratchDir;
using tess::test::TestPdfPath;
using tess::test::Tool;

namespace {

const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const std::string kNimbusOtf = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";

std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<int> Numbers(const std::string& text) {
    std::vector<int> v;
    std::istringstream in(text);
    for (int n; in >> n;) v.push_back(n);
    return v;
}

// The 256 WinAnsi widths fontTools reads from the font: hmtx advance of the cmap's
// glyph, x 1000 / unitsPerEm truncated. The codes Windows-1252 leaves empty are the
// bullet in PDF's WinAnsiEncoding.
std::vector<int> FontToolsWinAnsiWidths(const std::string& path) {
    return Numbers(Python(R"(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
cmap = f.getBestCmap(((3, 1),))
upem = f['head'].unitsPerEm
order = f.getGlyphOrder()
out = []
for c in range(256):
    ch = bytes([c]).decode('cp1252', errors='ignore') if c >= 32 else ''
    ch = '\u2022' if c in (127, 129, 141, 143, 144, 157) else ch
    g = cmap.get(ord(ch), order[0]) if ch else order[0]
    out.append(int(f['hmtx'][g][0] * 1000 / upem))
print(*out)
)",
                          {path}));
}

// One document that adds a font row from a file (as the outline file of the
// resource configuration would name it).
int AddFileFont(PdfDocument* doc, const std::string& path, int encoding, int embed) {
    PdfFontRecord row;
    if (!PdfLoadTrueTypeFont(doc, &row, "FileFont", encoding, path.c_str(), embed)) return -1;
    row.embed = embed;
    return PdfAppendFontRow(doc, std::move(row), "FileFont", encoding);
}

// Test fonts written by fontTools, once for the suite.
class TestFonts : public tess::test::MadeFonts {
  protected:
    static void SetUpTestSuite() { MakeFonts("make_test_fonts.py"); }
};

}  // namespace

TEST(TrueTypeFonts, InstalledFontGivesWinAnsiWidthsOfItsHmtx) {
    OnePage page("truetype-installed", 300, 100);
    const int font = PdfFindFont(page.doc, "DejaVu Sans", "host", 0);
    ASSERT_GE(font, 0);
    const PdfFontRecord* row = PdfFontRow(page.doc, font);
    EXPECT_EQ(row->kind, kPdfFontTrueType);
    EXPECT_EQ(row->encodingIndex, 0);
    EXPECT_EQ(row->name, "DejaVu Sans");
    EXPECT_EQ(row->secondName, "DejaVuSans");
    EXPECT_EQ(row->encodingScheme, "AdobeStandardEncoding");
    EXPECT_EQ(row->programBytes, FileBytes(kDejaVu));
    // OS/2 version 1: no cap height or x height in the table.
    EXPECT_EQ(row->capHeight, 666);
    EXPECT_EQ(row->xHeight, 0);
    EXPECT_EQ(row->flags & 0x24, 0x20);  // Nonsymbolic, not Symbolic
    const std::vector<int> expected = FontToolsWinAnsiWidths(kDejaVu);
    ASSERT_EQ(expected.size(), 256u);
    for (int c = 32; c < 256; ++c)
        EXPECT_EQ(row->widths[static_cast<size_t>(c)], expected[static_cast<size_t>(c)]) << c;
    // "host" and "builtin" find the same row again.
    EXPECT_EQ(PdfFindFont(page.doc, "DejaVu Sans", "winansi", 0), font);
    PdfSetFont(page.doc, font, 14);
    PdfSetTextPos(page.doc, 10, 50);
    PdfShow(page.doc, "Caf\xE9 \x80 5");
    ASSERT_TRUE(page.End());
    const std::string fonts = PdfFonts(page.path);
    EXPECT_NE(fonts.find("TrueType WinAnsi no no "), std::string::npos) << fonts;
    EXPECT_NE(Tool({"pdftotext", page.path, "-"}).find("Café € 5"), std::string::npos);
}

TEST(TrueTypeFonts, StyleOfTheTextSelectsAnotherInstalledFont) {
    OnePage page("truetype-styles");
    const int regular = PdfFindFont(page.doc, "DejaVu Sans", "host", 0);
    PdfSetHostFontStyle(page.doc, 1, 0);
    const int bold = PdfFindFont(page.doc, "DejaVu Sans", "host", 0);
    ASSERT_GE(regular, 0);
    ASSERT_GE(bold, 0);
    EXPECT_NE(bold, regular);
    EXPECT_EQ(PdfFontRow(page.doc, bold)->programBytes, FileBytes(kDejaVuBold));
    EXPECT_NE(PdfFontRow(page.doc, bold)->flags & 0x40000, 0);  // ForceBold from stemV
    PdfSetHostFontStyle(page.doc, 0, 0);
    EXPECT_EQ(PdfFindFont(page.doc, "DejaVu Sans", "host", 0), regular);
    // Standard fonts do not depend on the style.
    const int times = PdfFindFont(page.doc, "Times-Roman", "host", 0);
    PdfSetHostFontStyle(page.doc, 1, 1);
    EXPECT_EQ(PdfFindFont(page.doc, "Times-Roman", "host", 0), times);
    ASSERT_TRUE(page.End());
}

TEST(TrueTypeFonts, FaceNamesOfThirtyTwoCharactersAreRefused) {
    OnePage page("truetype-face-names");
    // Fontconfig answers an unknown name with some installed font, its substitute;
    // the row keeps the name asked for.
    const std::string n31(31, 'Q');
    const int substitute = PdfFindFont(page.doc, n31.c_str(), "host", 0);
    ASSERT_GE(substitute, 0);
    EXPECT_EQ(PdfFontRow(page.doc, substitute)->name, n31);
    EXPECT_EQ(PdfFindFont(page.doc, std::string(32, 'Q').c_str(), "host", 0), -1);
    ASSERT_TRUE(page.End());
}

TEST(TrueTypeFonts, EmbeddedTrueTypeIsTheWholeFile) {
    for (const bool encrypted : {false, true}) {
        FontPage page(encrypted ? "truetype-embedded-rc4" : "truetype-embedded", encrypted);
        const int font = PdfFindFont(page.doc, "DejaVu Sans", "host", 1);
        ASSERT_GE(font, 0);
        PdfSetFont(page.doc, font, 14);
        PdfSetTextPos(page.doc, 10, 50);
        PdfShow(page.doc, "Embedded \xE9");
        ASSERT_TRUE(page.End());
        const std::string& password = page.password;
        const std::string fonts = PdfFonts(page.path, password);
        EXPECT_NE(fonts.find("TrueType WinAnsi yes no "), std::string::npos) << fonts;
        EXPECT_NE(Tool({"pdftotext", "-upw", password, page.path, "-"}).find("Embedded é"),
                  std::string::npos);
        const std::string check = Python(R"(
import sys, pikepdf
pdf = pikepdf.open(sys.argv[1], password=sys.argv[3])
for obj in pdf.objects:
    if isinstance(obj, pikepdf.Dictionary) and obj.get('/Type') == '/FontDescriptor':
        f = obj.FontFile2
        data = f.read_bytes()
        print(data == open(sys.argv[2], 'rb').read(), int(f.Length1) == len(data), int(obj.Flags))
)",
                                         {page.path, kDejaVu, password});
        EXPECT_EQ(check.substr(0, 10), "True True ") << check;
    }
}

TEST(TrueTypeFonts, CffOpenTypeEmbedsItsCffTableAsType1C) {
    OnePage page("opentype-cff-embedded", 300, 100);
    const int font = AddFileFont(page.doc, kNimbusOtf, 0, 1);
    ASSERT_GE(font, 0);
    const PdfFontRecord* row = PdfFontRow(page.doc, font);
    EXPECT_EQ(row->kind, kPdfFontOpenTypeCff);
    EXPECT_EQ(row->name, "Nimbus Sans");  // name ID 4, first of platform 1
    EXPECT_EQ(row->secondName, "NimbusSans-Regular");
    PdfSetFont(page.doc, font, 14);
    PdfSetTextPos(page.doc, 10, 50);
    PdfShow(page.doc, "Type 1C \xE9");
    ASSERT_TRUE(page.End());
    EXPECT_NE(PdfFonts(page.path).find("Type 1C Custom yes no yes"), std::string::npos)
        << PdfFonts(page.path);
    EXPECT_NE(Tool({"pdftotext", page.path, "-"}).find("Type 1C é"), std::string::npos);
    const std::string same = Python(R"(
import sys, pikepdf
from fontTools.ttLib import TTFont
cff = TTFont(sys.argv[2]).reader['CFF ']
pdf = pikepdf.open(sys.argv[1])
for obj in pdf.objects:
    if isinstance(obj, pikepdf.Dictionary) and obj.get('/Type') == '/FontDescriptor':
        print(obj.FontFile3.Subtype, obj.FontFile3.read_bytes() == cff)
)",
                                    {page.path, kNimbusOtf});
    EXPECT_EQ(same, "/Type1C True\n");
}

TEST_F(TestFonts, OutlineFilesOfTheResourceFileComeBeforeSubstitutes) {
    // A name no installed font has: the outline file the resource file gives it is
    // taken, not the substitute fontconfig would offer.
    ScratchDir dir;
    {
        std::ofstream res(dir / "fonts.res");
        res << "fonts\n.\nFontOutline\nTessOutline==" << Font("good.ttf")
            << "\nTessCff==" << kNimbusOtf << "\nTessRestricted==" << Font("restricted.ttf")
            << "\n.\n";
    }
    ::setenv(" ", (dir / "fonts.res").c_str(), 1);
    OnePage page("truetype-outline-files", 300, 100);
    const int ttf = PdfFindFont(page.doc, "TessOutline", "host", 0);
    const int cff = PdfFindFont(page.doc, "TessCff", "host", 1);
    // A font whose licence forbids embedding refuses the request, and fontconfig's
    // substitute does not stand in for it.
    EXPECT_EQ(PdfFindFont(page.doc, "TessRestricted", "host", 1), -1);
    EXPECT_NE(page.doc->diagnostics.lastMessage.find("TessRestricted: restricted licence"),
              std::string::npos)
        << page.doc->diagnostics.lastMessage;
    EXPECT_GE(PdfFindFont(page.doc, "TessRestricted", "host", 0), 0);
    ::unsetenv(" ");
    ASSERT_GE(ttf, 0);
    ASSERT_GE(cff, 0);
    EXPECT_EQ(PdfFontRow(page.doc, ttf)->name, "Tess Test Regular");  // the file's full name
    EXPECT_EQ(PdfFontRow(page.doc, ttf)->widths['B'], 700);
    EXPECT_EQ(PdfFontRow(page.doc, cff)->kind, kPdfFontOpenTypeCff);
    EXPECT_EQ(PdfFontRow(page.doc, cff)->embed, 1);
    PdfSetFont(page.doc, cff, 14);
    PdfSetTextPos(page.doc, 10, 50);
    PdfShow(page.doc, "AB");
    ASSERT_TRUE(page.End());
    EXPECT_NE(PdfFonts(page.path).find("Nimbus Sans Type 1C Custom yes no yes"), std::string::npos)
        << PdfFonts(page.path);
}

TEST_F(TestFonts, MetricsAreScaledAndRoundedHalfAwayFromZero) {
    OnePage page("truetype-metrics");
    const int good = AddFileFont(page.doc, Font("good.ttf"), 0, 0);
    const int wide = AddFileFont(page.doc, Font("upem2048.ttf"), 0, 0);
    const int old = AddFileFont(page.doc, Font("os2v1.ttf"), 0, 0);
    ASSERT_GE(good, 0) << page.doc->diagnostics.lastMessage;
    ASSERT_GE(wide, 0);
    ASSERT_GE(old, 0);
    const PdfFontRecord* g = PdfFontRow(page.doc, good);
    EXPECT_EQ(g->name, "Tess Test Regular");
    EXPECT_EQ(g->stemV, 165);  // weight 700
    EXPECT_EQ(g->capHeight, 700);
    EXPECT_EQ(g->xHeight, 500);
    EXPECT_FLOAT_EQ(g->italicAngle, -12.5f);
    EXPECT_EQ(g->flags & 0x40040, 0x40040);  // Italic, ForceBold
    EXPECT_EQ(g->widths['A'], 600);
    EXPECT_EQ(g->widths[0xC9], 650);  // É through the Unicode cmap
    EXPECT_EQ(g->widths['z'], 500);   // not covered: glyph 0
    // -1118 units of 2048 are -545.9: rounded away from zero to -546.
    EXPECT_EQ(PdfFontRow(page.doc, wide)->fontBBox[0], -546.0f);
    EXPECT_EQ(PdfFontRow(page.doc, wide)->widths['A'], 292);  // 600 x 1000 / 2048 truncated
    EXPECT_EQ(PdfFontRow(page.doc, old)->capHeight, 666);
    EXPECT_EQ(PdfFontRow(page.doc, old)->xHeight, 0);
    PdfSetFont(page.doc, good, 20);
    PdfSetTextPos(page.doc, 10, 50);
    PdfShow(page.doc, "AB");
    ASSERT_TRUE(page.End());
}

TEST_F(TestFonts, SymbolFontTakesItsOwnEncodingFromF000) {
    OnePage page("truetype-symbol");
    const int font = AddFileFont(page.doc, Font("symbol.ttf"), 0, 0);
    ASSERT_GE(font, 0);
    const PdfFontRecord* row = PdfFontRow(page.doc, font);
    EXPECT_EQ(row->encodingIndex, kPdfEncodingBuiltin);
    EXPECT_EQ(row->encodingScheme, "FontSpecific");
    EXPECT_EQ(row->flags & 0x24, 4);
    EXPECT_EQ(row->widths['A'], 600);
    EXPECT_EQ(row->widths['B'], 700);
    // Without a Macintosh subtable there is no macroman, for a symbol font or another.
    for (const char* file : {"symbol.ttf", "good.ttf"}) {
        PdfFontRecord other;
        EXPECT_EQ(PdfLoadTrueTypeFont(page.doc, &other, "x", 1, Font(file).c_str(), 0), 0) << file;
        EXPECT_NE(page.doc->diagnostics.lastMessage.find("encoding"), std::string::npos);
    }
    ASSERT_TRUE(page.End());
}

TEST_F(TestFonts, HostileFontFilesAreRefusedWithAReason) {
    struct Case {
        const char* file;
        int embed;
        const char* reason;
    };
    const Case cases[] = {
        {"upem0.ttf", 0, "unitsPerEm"},
        {"two-windows-cmaps.ttf", 0, "two Windows cmap"},
        {"collection.ttc", 0, "collection"},
        {"truncated-table.ttf", 0, "outside the file"},
        {"wrapping-offset.ttf", 0, "outside the file"},
        {"cut.ttf", 0, "outside the file"},
        {"segcount0.ttf", 0, "segment count"},
        {"segcount-odd.ttf", 0, "segment count"},
        {"huge-count.ttf", 0, "directory truncated"},
        {"restricted.ttf", 1, "restricted"},
        {"missing.ttf", 0, "missing.ttf"},
        {"long-name.ttf", 0,
         "its full name longer than the 126 bytes every reader takes in a "
         "PDF name (127 bytes)"},
    };
    PdfDocument* doc = PdfCreateDocument(TestPdfPath("truetype-hostile").c_str());
    ASSERT_NE(doc, nullptr);
    for (const Case& c : cases) {
        PdfFontRecord row;
        EXPECT_EQ(PdfLoadTrueTypeFont(doc, &row, "x", 0, Font(c.file).c_str(), c.embed), 0)
            << c.file;
        EXPECT_NE(doc->diagnostics.lastMessage.find(c.reason), std::string::npos)
            << c.file << ": " << doc->diagnostics.lastMessage;
    }
    // fsType is a bit field: only its low four bits 2 forbid embedding.
    for (const char* file : {"restricted.ttf", "editable.ttf"}) {
        PdfFontRecord row;
        EXPECT_EQ(PdfLoadTrueTypeFont(doc, &row, "x", 0, Font(file).c_str(), 0), 1) << file;
    }
    PdfFontRecord row;
    EXPECT_EQ(PdfLoadTrueTypeFont(doc, &row, "x", 0, Font("editable.ttf").c_str(), 1), 1);
    PdfBeginPage(doc, 100, 100);
    PdfEndPage(doc);
    ASSERT_EQ(PdfEndDocument(doc), 1);
    EXPECT_TRUE(tess::test::PdfIsClean(TestPdfPath("truetype-hostile")));
}
