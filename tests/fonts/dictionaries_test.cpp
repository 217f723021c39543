// Font dictionaries and page resources as outside tools read them: pikepdf for the
// structure, pdffonts and pdftotext for what viewers make of it, qpdf and mutool
// for the file as a whole.
#include <gtest/gtest.h>

#include <string>

#include "engine/document.h"
#include "engine/pdf.h"
#include "engine/state_fixture.h"
#include "fonts/font_layer.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

using tess::test::CommandResult;
using tess::test::OnePage;
using tess::test::RunCommand;
using tess::test::TestPdfPath;

namespace {

// Runs a Python snippet with pikepdf on the file; `pdf` is opened as variable
// `pdf` (with the password when given). Returns what it prints.
std::string Pike(const std::string& path, const std::string& body,
                 const std::string& password = "") {
    const std::string script =
        "import sys, pikepdf\npdf = pikepdf.open(sys.argv[1], password=sys.argv[2])\n" + body;
    CommandResult r = RunCommand({"/usr/bin/python3", "-c", script, path, password});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

std::string Output(const std::vector<std::string>& argv) {
    CommandResult r = RunCommand(argv);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

void ShowAt(PdfDocument* doc, int font, float size, float x, float y, const char* text) {
    PdfSetFont(doc, font, size);
    PdfSetTextPos(doc, x, y);
    PdfShow(doc, text);
}

}  // namespace

TEST(FontDictionaries, EveryStandardFontRendersAndExtractsInItsEncoding) {
    OnePage page("fonts-standard14", 400, 400);
    float y = 380;
    for (const char* name : PdfCoreFontNames) {
        const bool symbolic = std::string(name) == "Symbol" || std::string(name) == "ZapfDingbats";
        const int font = PdfFindFont(page.doc, name, symbolic ? "builtin" : "host", 0);
        ASSERT_GE(font, 0) << name;
        ShowAt(page.doc, font, 12, 10, y, symbolic ? "abc" : "Caf\xE9 \x80 5");
        y -= 20;
    }
    ASSERT_TRUE(page.End());
    const std::string fonts = Output({"pdffonts", page.path});
    for (const char* name : PdfCoreFontNames)
        EXPECT_NE(fonts.find(std::string(name) + " "), std::string::npos) << name;
    EXPECT_EQ(fonts.find(" yes "), std::string::npos) << "nothing is embedded:\n" << fonts;
    const std::string text = Output({"pdftotext", "-layout", page.path, "-"});
    size_t latin = 0, pos = 0;
    while ((pos = text.find("Café € 5", pos)) != std::string::npos) ++latin, ++pos;
    EXPECT_EQ(latin, 12u) << text;
    EXPECT_NE(text.find("αβχ"), std::string::npos) << text;  // Symbol's a b c
    EXPECT_NE(text.find("❁❂❃"), std::string::npos) << text;  // ZapfDingbats' a b c
}

TEST(FontDictionaries, StandardFontsAreShortDictionariesAndPagesListWhatTheyUse) {
    const std::string path = TestPdfPath("fonts-resources");
    PdfDocument* doc = PdfCreateDocument(path.c_str());
    ASSERT_NE(doc, nullptr);
    const int times = PdfFindFont(doc, "Times-Roman", "host", 0);
    const int symbol = PdfFindFont(doc, "Symbol", "builtin", 0);
    ASSERT_EQ(times, 0);
    ASSERT_EQ(symbol, 1);
    PdfBeginPage(doc, 200, 200);  // no text
    PdfEndPage(doc);
    PdfBeginPage(doc, 200, 200);
    ShowAt(doc, symbol, 10, 10, 100, "a");
    ShowAt(doc, times, 10, 10, 80, "b");
    PdfEndPage(doc);
    ASSERT_EQ(PdfEndDocument(doc), 1);
    ASSERT_TRUE(tess::test::PdfIsClean(path));
    const std::string out =
        Pike(path,
             "for p in pdf.pages:\n"
             "    r = p.Resources\n"
             "    print('page', sorted(r.Font.keys()) if '/Font' in r else 'none')\n"
             "f = pdf.pages[1].Resources.Font\n"
             "for k in sorted(f.keys()):\n"
             "    d = f[k]\n"
             "    print(k, sorted(d.keys()), d.BaseFont, d.get('/Encoding'))\n");
    EXPECT_EQ(out,
              "page none\n"
              "page ['/F0', '/F1']\n"
              "/F0 ['/BaseFont', '/Encoding', '/Subtype', '/Type'] /Times-Roman /WinAnsiEncoding\n"
              "/F1 ['/BaseFont', '/Subtype', '/Type'] /Symbol None\n");
}

TEST(FontDictionaries, AFontOfItsOwnGetsWidthsDescriptorAndDifferences) {
    OnePage page("fonts-differences");
    // Helvetica's metrics read as an outside AFM font, in ebcdic.
    PdfFontRecord row;
    const std::string afm =
        std::string(TESSALINE_SOURCE_DIR) + "/fonts/data/core14-afm/Helvetica.afm";
    ASSERT_EQ(PdfLoadAfmFont(page.doc, &row, "Helvetica", 2, afm.c_str()), 1);
    row.name = "Helvetica Ebcdic";  // not a standard name, and one that needs escaping
    row.objectNumber = PdfAllocObjectNumber(page.doc);
    page.doc->fonts.rows.push_back(row);
    ShowAt(page.doc, 0, 12, 10, 100, "\xC8\x85\x93\x93\x96");  // "Hello" in code page 1047
    ASSERT_TRUE(page.End());
    const std::string out =
        Pike(page.path,
             "f = pdf.pages[0].Resources.Font.F0\n"
             "n = lambda x: x.unparse().decode()\n"
             "print(n(f.BaseFont), n(f.FontDescriptor.FontName), f.FontDescriptor.Flags)\n"
             "d = f.Encoding.Differences\n"
             "print(len(d), int(d[0]), d[1], d[64], d[65], d[66], d[97], d[194], d[256])\n"
             "print(int(f.FirstChar), int(f.LastChar), len(f.Widths), int(f.Widths[193]), "
             "int(f.Widths[65]))\n");
    EXPECT_EQ(out,
              "/Helvetica#20Ebcdic /Helvetica#20Ebcdic 32\n"
              "257 0 /.notdef /.notdef /space /space /minus /A /.notdef\n"
              "0 255 256 667 278\n");
    EXPECT_EQ(Output({"pdftotext", page.path, "-"}).substr(0, 6), "Hello\n");
}

TEST(FontDictionaries, CjkFontsAreType0OnTheirCMap) {
    for (const std::string password : {"", "secret"}) {
        // Security is chosen before the first object, so the page is begun after it.
        struct {
            std::string path;
            PdfDocument* doc;
        } page{TestPdfPath(password.empty() ? "fonts-cjk" : "fonts-cjk-encrypted"), nullptr};
        page.doc = PdfCreateDocument(page.path.c_str());
        ASSERT_NE(page.doc, nullptr);
        if (!password.empty()) {
            ASSERT_EQ(PdfSetSecurity(page.doc, 1, 0x0F3C, 16, "owner", password.c_str()), 1);
        }
        ASSERT_EQ(PdfBeginPage(page.doc, 200, 200), 1);
        const int song = PdfFindFont(page.doc, "STSong-Light", "UniGB-UCS2-H", 0);
        const int mincho = PdfFindFont(page.doc, "HeiseiMin-W3", "UniGB-UCS2-H", 0);
        const int escaped = PdfFindFont(page.doc, "#CB#CE#CC#E5", "GB-EUC-H", 0);
        ASSERT_GE(song, 0);
        ASSERT_GE(mincho, 0);
        ASSERT_GE(escaped, 0);
        ShowAt(page.doc, song, 12, 10, 100, std::string("\x4E\x2D\x65\x87", 4).c_str());
        PdfShowText(page.doc, "\x4E\x2D\x65\x87", 4);
        ShowAt(page.doc, mincho, 12, 10, 80, "\x65\x87");
        ShowAt(page.doc, escaped, 12, 10, 60, "\xD6\xD0");
        PdfEndPage(page.doc);
        ASSERT_EQ(PdfEndDocument(page.doc), 1);
        ASSERT_TRUE(tess::test::PdfIsClean(page.path, password));
        const std::string out = Pike(
            page.path,
            "fs = pdf.pages[0].Resources.Font\n"
            "n = lambda x: x.unparse().decode()\n"
            "for k in sorted(fs.keys()):\n"
            "    f = fs[k]; d = f.DescendantFonts[0]; i = d.CIDSystemInfo\n"
            "    print(k, f.Subtype, n(f.BaseFont), f.Encoding, d.Subtype, n(d.BaseFont), "
            "str(i.Registry), str(i.Ordering), int(i.Supplement), n(d.FontDescriptor.FontName))\n",
            password);
        EXPECT_EQ(out,
                  "/F0 /Type0 /STSong-Light-UniGB-UCS2-H /UniGB-UCS2-H /CIDFontType0 /STSong-Light "
                  "Adobe GB1 0 /STSong-Light\n"
                  "/F1 /Type0 /HeiseiMin-W3-UniGB-UCS2-H /UniGB-UCS2-H /CIDFontType0 /HeiseiMin-W3 "
                  "Adobe GB1 0 /HeiseiMin-W3\n"
                  "/F2 /Type0 /#cb#ce#cc#e5-GB-EUC-H /GB-EUC-H /CIDFontType0 /#cb#ce#cc#e5 Adobe "
                  "GB1 0 /#cb#ce#cc#e5\n")
            << password;
        std::vector<std::string> argv = {"pdftotext"};
        if (!password.empty()) argv.insert(argv.end(), {"-upw", password});
        argv.insert(argv.end(), {page.path, "-"});
        EXPECT_NE(Output(argv).find("中文中文"), std::string::npos) << password;
        const std::string fonts = Output(
            password.empty() ? std::vector<std::string>{"pdffonts", page.path}
                             : std::vector<std::string>{"pdffonts", "-upw", password, page.path});
        EXPECT_NE(fonts.find("CID Type 0"), std::string::npos) << fonts;
        EXPECT_NE(fonts.find("UniGB-UCS2-H"), std::string::npos) << fonts;
    }
}
