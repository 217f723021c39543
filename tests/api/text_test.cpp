// Text through the Conversion API: UTF-8 set in each font's encoding, ConvAddText
// on pages, and the measuring queries, judged with poppler, qpdf and mutool.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "api/conv.h"
#include "api/font_text.h"
#include "api/utf8.h"
#include "api_test_util.h"
#include "engine/pdf.h"
#include "fonts/fonts.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

using tess::api::ConvTextForFont;
using tess::test::CommandResult;
using tess::test::PdfIsClean;
using tess::test::QdfText;
using tess::test::RunCommand;
using tess::test::TestPdfPath;

namespace {

std::string Output(const std::vector<std::string>& argv) {
    CommandResult r = RunCommand(argv);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

// One line of UTF-8 text in a CJK font on a CMap, at height y.
struct CjkLine {
    const char* font;
    const char* cmap;
    const char* utf8;
    float y;
};

// A one-page document at `path` with each line in its font at size 20.
::testing::AssertionResult WriteCjkLines(const std::string& path,
                                         std::initializer_list<CjkLine> lines) {
    PdfDocument* doc = PdfCreateDocument(path.c_str());
    if (doc == nullptr || PdfBeginPage(doc, 300, 200) != 1)
        return ::testing::AssertionFailure() << "no document";
    for (const CjkLine& l : lines) {
        const int font = PdfFindFont(doc, l.font, l.cmap, 0);
        if (font < 0) return ::testing::AssertionFailure() << l.font << " " << l.cmap;
        const std::string bytes = ConvTextForFont(doc, font, l.utf8);
        PdfSetFont(doc, font, 20);
        PdfSetTextPos(doc, 10, l.y);
        PdfShowText(doc, bytes.data(), bytes.size());
    }
    PdfEndPage(doc);
    if (PdfEndDocument(doc) != 1) return ::testing::AssertionFailure() << "PdfEndDocument";
    return ::testing::AssertionSuccess();
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(TextForFont, Utf8InTheStandardLatinEncoding) {
    PdfDocumentPtr doc(PdfCreateDocument(nullptr));
    const int times = PdfFindFont(doc.get(), "Times-Roman", "host", 0);
    ASSERT_GE(times, 0);
    struct Row {
        const char* name;
        std::string utf8;
        std::string expected;
    };
    const Row rows[] = {
        {"ASCII", "Draft 1", "Draft 1"},
        {"Latin-1 letters", "Jürgen Zoë ÿ µ", "J\xFCrgen Zo\xEB \xFF \xB5"},
        {"the codes 0x80 to 0x9F", "€ „ … ‰ Š Œ Ž ‘ ’ “ ” • – — ˜ ™ š œ ž Ÿ",
         "\x80 \x84 \x85 \x89 \x8A \x8C \x8E \x91 \x92 \x93 \x94 \x95 \x96 \x97 \x98 \x99 \x9A "
         "\x9C \x9E \x9F"},
        {"no code there", "Скан ✓ 😀 Ω", "???? ? ? ?"},
        {"C1 control", "a\xC2\x81z", "a?z"},
        {"stray continuation and cut sequence", "a\x80z\xC3", "a?z?"},
        {"overlong and surrogate", "\xC0\xAF\xED\xA0\x80", "?????"},
        {"no-break space and soft hyphen", "a\u00A0b\u00ADc", "a b-c"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ConvTextForFont(doc.get(), times, row.utf8), row.expected) << row.name;
}

TEST(TextForFont, BuiltinAndCjkEncodings) {
    PdfDocumentPtr doc(PdfCreateDocument(nullptr));
    const int symbol = PdfFindFont(doc.get(), "Symbol", "builtin", 0);
    EXPECT_EQ(ConvTextForFont(doc.get(), symbol, "ab é €"), "ab \xE9 ?");
    struct Row {
        const char* cmap;
        std::string utf8;
        std::string expected;
    };
    const Row rows[] = {
        {"UniGB-UCS2-H", "中文", std::string("\x4E\x2D\x65\x87", 4)},
        {"UniJIS-UCS2-H", "a😀", std::string("\x00\x61\x00\x3F", 4)},
        {"GB-EUC-H", "中", "\xD6\xD0"},
        {"GBK-EUC-H", "中", "\xD6\xD0"},
        {"90ms-RKSJ-H", "日本", "\x93\xFA\x96\x7B"},
        {"EUC-H", "日", "\xC6\xFC"},
        {"H", "日", "\x46\x7C"},
        {"KSCms-UHC-H", "한", "\xC7\xD1"},
        {"ETen-B5-H", "中", "\xA4\xA4"},
        {"GB-EUC-H", "日本😀", "\xC8\xD5\xB1\xBE?"},
        // Identity: CIDs of the font's collection (GB1), '?' for a character it lacks;
        // vertical forms on Identity-V.
        {"Identity-H", "中文😀", std::string("\x11\xCF\x0E\xD3\x00\x20", 6)},
        {"Identity-H", "、", std::string("\x00\x61", 2)},
        {"Identity-V", "、", std::string("\x02\x3F", 2)},
    };
    for (const Row& row : rows) {
        const int font = PdfFindFont(doc.get(), "STSong-Light", row.cmap, 0);
        ASSERT_GE(font, 0) << row.cmap;
        EXPECT_EQ(ConvTextForFont(doc.get(), font, row.utf8), row.expected) << row.cmap;
    }
    EXPECT_EQ(ConvTextForFont(doc.get(), 999, "x"), "");
}

TEST(ConvAddText, RefusedCallsDrawNothing) {
    const std::string path = TestPdfPath("api-text-refused");
    const int h = ConvCreateDocument(path.c_str());
    ASSERT_NE(h, 0);
    EXPECT_EQ(ConvAddText(h, -1, 5, "x", 0), 0);
    EXPECT_EQ(ConvAddText(h, 5, -2, "x", 0), 0);
    EXPECT_EQ(ConvAddText(h, 5, 5, nullptr, 0), 0);
    EXPECT_EQ(ConvAddText(0, 5, 5, "x", 0), 0);
    // A font that no source knows (installed face names are shorter than 32
    // characters): nothing is drawn, not even a page.
    ASSERT_EQ(ConvSetParam(h, CONV_TEXT_FONT, 1, 12, "NoSuchFontWithAFaceNameOf32Chars", nullptr),
              1);
    EXPECT_EQ(ConvAddText(h, 5, 5, "x", 0), 0);
    EXPECT_EQ(ConvGetInfo(h, CONV_INFO_TEXT_WIDTH, 0, 0, const_cast<char*>("x"), nullptr), 0);
    EXPECT_EQ(ConvGetInfo(h, CONV_INFO_TOTAL_PAGES, 0, 0, nullptr, nullptr), 0);
    ASSERT_EQ(ConvCloseDocument(h), 1);
}

TEST(ConvAddText, BoldAndItalicTakeTheInstalledFacesOfTheFamily) {
    const std::string path = TestPdfPath("api-text-installed-styles");
    const int h = ConvCreateDocument(path.c_str());
    ASSERT_NE(h, 0);
    ASSERT_EQ(ConvSetParam(h, CONV_TEXT_FONT, 1, 12, "DejaVu Sans", nullptr), 1);
    EXPECT_EQ(ConvAddText(h, 10, 10, "plain", 0), 1);
    ASSERT_EQ(ConvSetParam(h, CONV_TEXT_STYLE, 1, 1, nullptr, nullptr), 1);
    EXPECT_EQ(ConvAddText(h, 10, 40, "bold oblique", 0), 1);
    ASSERT_EQ(ConvCloseDocument(h), 1);
    ASSERT_TRUE(PdfIsClean(path));
    // Two rows of one face name: the regular face and the bold oblique one.
    CommandResult r = RunCommand({"/usr/bin/python3", "-c", R"(
import sys, pikepdf
pdf = pikepdf.open(sys.argv[1])
for o in pdf.objects:
    if isinstance(o, pikepdf.Dictionary) and o.get('/Type') == '/FontDescriptor':
        print(str(o.FontName), float(o.ItalicAngle), int(o.Flags) & 0x40040)
)",
                                  path});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "/DejaVu Sans 0.0 0\n/DejaVu Sans -11.0 262208\n") << r.out;
}

TEST(ConvAddText, OpensAPageAndDrawsLinesInTheTextFont) {
    const std::string path = TestPdfPath("api-text-lines");
    const int h = ConvCreateDocument(path.c_str());
    ASSERT_NE(h, 0);
    // No page yet: one of the last page size, the text 64 in and one line below 64 from the top.
    EXPECT_EQ(ConvAddText(h, 0, 0, "first\nsecond", 255), 1);
    EXPECT_EQ(ConvAddText(h, 100, 200, "only line\n", 0xFF0000), 1);
    ASSERT_EQ(ConvSetParam(h, CONV_PAGE, 0, 0, nullptr, nullptr), 1);
    ASSERT_EQ(ConvSetParam(h, CONV_PAGE, 300, 200, nullptr, nullptr), 1);
    ASSERT_EQ(ConvSetParam(h, CONV_PAGE, 0, 0, nullptr, nullptr), 1);  // a page without text
    ASSERT_EQ(ConvCloseDocument(h), 1);
    ASSERT_TRUE(PdfIsClean(path));
    const std::string qdf = QdfText(path);
    EXPECT_NE(qdf.find("1 0 0 1 64 712 Tm"), std::string::npos) << qdf;
    EXPECT_NE(qdf.find("1 0 0 rg 1 0 0 RG"), std::string::npos) << qdf;
    EXPECT_NE(qdf.find("0 0 1 rg 0 0 1 RG"), std::string::npos) << qdf;
    EXPECT_EQ(Count(qdf, "/Type /Font"), 1u) << qdf;
    EXPECT_EQ(Count(qdf, "/Font <<") + Count(qdf, "/Font "), 2u);
    const std::string bbox = Output({"pdftotext", "-bbox", path, "-"});
    // Times-Roman at 16: "second" one line (16 points) below "first"; the second
    // text's em box top 200 points down at x 100.
    auto word = [&](const std::string& w) {
        size_t at = bbox.find(">" + w + "</word>");
        size_t start = bbox.rfind("<word", at);
        return bbox.substr(start, at - start);
    };
    EXPECT_NE(word("first").find("xMin=\"64.000000\""), std::string::npos) << bbox;
    EXPECT_NE(word("second").find("xMin=\"64.000000\""), std::string::npos) << bbox;
    const double firstY = std::stod(word("first").substr(word("first").find("yMin=\"") + 6));
    const double secondY = std::stod(word("second").substr(word("second").find("yMin=\"") + 6));
    EXPECT_NEAR(secondY - firstY, 16, 0.01);
    EXPECT_NE(word("only").find("xMin=\"100.000000\""), std::string::npos) << bbox;
    const std::string fonts = Output({"pdffonts", path});
    EXPECT_EQ(Count(fonts, "Times-Roman"), 1u) << fonts;
}

// The ink of page 1 at 72 dpi as poppler or mutool draws it: one flag a pixel.
std::vector<bool> Ink(const std::string& pdf, bool poppler) {
    tess::test::ScratchDir dir;
    std::vector<std::string> argv =
        poppler ? std::vector<std::string>{"pdftoppm",    "-gray", "-r",     "72",
                                           "-singlefile", pdf,     dir / "p"}
                : std::vector<std::string>{"mutool", "draw", "-q",          "-c", "gray", "-r",
                                           "72",     "-o",   dir / "p.pgm", pdf,  "1"};
    CommandResult r = RunCommand(argv);
    EXPECT_EQ(r.status, 0) << r.err;
    // A binary PGM: "P5", width, height, maximum, one whitespace byte, the samples.
    const std::string pgm = tess::test::ReadFile(dir / "p.pgm");
    size_t at = 0;
    for (int field = 0; field < 4 && at < pgm.size(); ++field) {
        at = pgm.find_first_not_of(" \n", at);
        at = pgm.find_first_of(" \n", at);
    }
    std::vector<bool> ink;
    for (size_t i = at + 1; i < pgm.size(); ++i)
        ink.push_back(static_cast<unsigned char>(pgm[i]) < 128);
    return ink;
}

TEST(ConvAddText, SymbolAndDingbatsShowTheirOwnGlyphsInEveryViewer) {
    // Code 400 and 500 name the two symbol fonts of the standard set; their text
    // was written as Windows code page text, whose glyph names neither font has:
    // poppler drew nothing and read back Latin letters.
    struct Case {
        int code;
        const char* name;
        const char* extracted;  // what "abc" reads back as (null: not compared)
    };
    for (const Case c :
         {Case{400, "symbol", "\u03B1\u03B2\u03C7"}, Case{500, "dingbats", nullptr}}) {
        SCOPED_TRACE(c.name);
        const std::string path = TestPdfPath(std::string("api-text-") + c.name);
        const int h = ConvCreateDocument(path.c_str());
        ASSERT_NE(h, 0);
        ASSERT_EQ(ConvSetParam(h, CONV_PAGE, 200, 100, nullptr, nullptr), 1);
        ASSERT_EQ(ConvSetParam(h, CONV_TEXT_FONT, c.code, 40, nullptr, nullptr), 1);
        EXPECT_EQ(ConvAddText(h, 10, 20, "abc", 0), 1);
        ASSERT_EQ(ConvCloseDocument(h), 1);
        ASSERT_TRUE(PdfIsClean(path));
        const std::vector<bool> poppler = Ink(path, true), mutool = Ink(path, false);
        ASSERT_EQ(poppler.size(), mutool.size());
        size_t both = 0, either = 0;
        for (size_t i = 0; i < poppler.size(); ++i) {
            both += poppler[i] && mutool[i];
            either += poppler[i] || mutool[i];
        }
        EXPECT_GT(either, 300u);
        EXPECT_GT(static_cast<double>(both), 0.8 * static_cast<double>(either))
            << both << " of " << either;
        if (c.extracted != nullptr) {
            EXPECT_EQ(Output({"pdftotext", path, "-"}).substr(0, 6), c.extracted);
        }
    }
}

TEST(ConvAddText, MeasuresWithTheStandardFontsMetrics) {
    const std::string path = TestPdfPath("api-text-measure");
    const int h = ConvCreateDocument(path.c_str());
    ASSERT_NE(h, 0);
    char hello[] = "Hello";
    char three[] = "a\nbb\n\nccc\n";
    char empty[] = "";
    // Times-Roman: H 722, e 444, l 278, l 278, o 500 -> 22.22 at 10.
    EXPECT_EQ(ConvGetInfo(h, CONV_INFO_TEXT_WIDTH, 100, 10, hello, nullptr), 22);
    // Helvetica-Bold: H 722 e 556 l 278 l 278 o 611 -> 24.45 at 10.
    EXPECT_EQ(ConvGetInfo(h, CONV_INFO_TEXT_WIDTH, 301, 10, hello, nullptr), 24);
    EXPECT_EQ(ConvGetInfo(h, CONV_INFO_TEXT_WIDTH, 200, 10, hello, nullptr), 30);  // Courier
    EXPECT_EQ(ConvGetInfo(h, CONV_INFO_TEXT_WIDTH, 0, 0, hello, nullptr), 35);     // Times 16
    EXPECT_EQ(ConvGetInfo(h, CONV_INFO_TEXT_WIDTH, 999, 10, hello, nullptr), 0);
    EXPECT_EQ(ConvGetInfo(h, CONV_INFO_TEXT_WIDTH, 100, -1, hello, nullptr), 0);
    EXPECT_EQ(ConvGetInfo(h, CONV_INFO_TEXT_WIDTH, 100, 10, empty, nullptr), 0);
    EXPECT_EQ(ConvGetInfo(h, CONV_INFO_TEXT_HEIGHT, 100, 10, three, nullptr), 56);  // 4 lines
    EXPECT_EQ(ConvGetInfo(h, CONV_INFO_TEXT_HEIGHT, 100, 10, hello, nullptr), 10);
    char lines[] = "x\nHello\nab";
    EXPECT_EQ(ConvGetInfo(h, CONV_INFO_TEXT_WIDTH, 100, 10, lines, nullptr), 22);
    EXPECT_EQ(ConvGetInfo(h, CONV_INFO_TEXT_HEIGHT, 100, 10, lines, nullptr), 42);
    // A size of 2e9 measures beyond the int range: the answer stops at its limit
    // instead of wrapping to a negative number.
    const intptr_t huge = 2000000000;
    EXPECT_EQ(ConvGetInfo(h, CONV_INFO_TEXT_WIDTH, 100, huge, hello, nullptr), INT32_MAX);
    EXPECT_EQ(ConvGetInfo(h, CONV_INFO_TEXT_HEIGHT, 100, huge, lines, nullptr), INT32_MAX);
    EXPECT_EQ(ConvGetInfo(h, CONV_INFO_TEXT_HEIGHT, 100, huge, hello, nullptr), huge);
    ASSERT_EQ(ConvCloseDocument(h), 1);
}

// The micro sign (WinAnsi code 181) is measured, and its /Widths entry written,
// as the font's micro sign, not as the Greek mu the glyph list also names "mu":
// in these installed fonts the two differ (URW's Nimbus Roman: 500 and 536).
TEST(ConvAddText, TheMicroSignIsMeasuredAsItself) {
    struct Case {
        const char* font;
        int micro;  // its advance in 1/1000 em
    };
    for (const Case c : {Case{"Nimbus Roman", 500}, Case{"URW Gothic", 608}}) {
        SCOPED_TRACE(c.font);
        const std::string path = TestPdfPath(std::string("api-text-micro-") + c.font);
        const int h = ConvCreateDocument(path.c_str());
        ASSERT_NE(h, 0);
        ASSERT_EQ(ConvSetParam(h, CONV_TEXT_FONT, 1, 1000, c.font, nullptr), 1);
        char micro[] = "\xC2\xB5";
        EXPECT_EQ(ConvGetInfo(h, CONV_INFO_TEXT_WIDTH, 0, 0, micro, nullptr), c.micro);
        ASSERT_EQ(ConvSetParam(h, CONV_TEXT_FONT, 1, 20, c.font, nullptr), 1);
        EXPECT_EQ(ConvAddText(h, 20, 20, "5 \xC2\xB5m", 0), 1);
        ASSERT_EQ(ConvCloseDocument(h), 1);
        ASSERT_TRUE(PdfIsClean(path));
        CommandResult r = RunCommand({"/usr/bin/python3", "-c", R"(
import sys, pikepdf
pdf = pikepdf.open(sys.argv[1])
font = [f for _, f in pdf.pages[0].Resources.Font.items()][0]
print(str(font.Encoding), int(font.Widths[181 - int(font.FirstChar)]))
)",
                                      path});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "/WinAnsiEncoding " + std::to_string(c.micro) + "\n");
        EXPECT_NE(Output({"pdftotext", path, "-"}).find("5 \xC2\xB5m"), std::string::npos);
    }
}

// UTF-8 set on two CJK CMaps extracts as the same text.
TEST(TextForFont, CjkTextExtractsAsWritten) {
    const std::string path = TestPdfPath("api-text-cjk");
    ASSERT_TRUE(WriteCjkLines(path, {{"STSong-Light", "UniGB-UCS2-H", "中文文本", 150},
                                     {"HeiseiMin-W3", "90ms-RKSJ-H", "日本語のテキスト", 100}}));
    ASSERT_TRUE(PdfIsClean(path));
    const std::string text = Output({"pdftotext", path, "-"});
    EXPECT_NE(text.find("中文文本"), std::string::npos) << text;
    EXPECT_NE(text.find("日本語のテキスト"), std::string::npos) << text;
    const std::string fonts = Output({"pdffonts", path});
    EXPECT_EQ(Count(fonts, "CID Type 0"), 2u) << fonts;
    EXPECT_NE(fonts.find("UniGB-UCS2-H"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("90ms-RKSJ-H"), std::string::npos) << fonts;
    const std::string script =
        "import sys, pikepdf\n"
        "pdf = pikepdf.open(sys.argv[1])\n"
        "f = pdf.pages[0].Resources.Font\n"
        "print(' '.join(str(f[k].DescendantFonts[0].CIDSystemInfo.Ordering) for k in "
        "sorted(f.keys())))\n";
    EXPECT_EQ(Output({"/usr/bin/python3", "-c", script, path}), "GB1 Japan1\n");
}

// On Identity-H the codes are CIDs of the font's collection: poppler and MuPDF both
// read the text back (MuPDF notes once per font that a font not embedded is used
// on an Identity CMap, which is what such a font is, so the file is kept apart
// from the checked test PDFs).
TEST(TextForFont, IdentityCMapsTakeTheCidsOfTheFontsCollection) {
    tess::test::ScratchDir dir;
    const std::string path = dir / "identity.pdf";
    ASSERT_TRUE(WriteCjkLines(path, {{"HeiseiMin-W3", "Identity-H", "横書きの文", 150},
                                     {"NoSuchMincho", "Identity-H", "简体中文", 100}}));
    const CommandResult qpdf = RunCommand({"qpdf", "--check", path});
    EXPECT_EQ(qpdf.status, 0) << qpdf.out;
    EXPECT_EQ(qpdf.out.find("WARNING"), std::string::npos) << qpdf.out;
    const CommandResult mutool = RunCommand({"mutool", "draw", "-F", "txt", path, "1"});
    EXPECT_EQ(mutool.status, 0) << mutool.err;
    for (const std::string& text : {Output({"pdftotext", path, "-"}), mutool.out}) {
        EXPECT_NE(text.find("横書きの文"), std::string::npos) << text;
        EXPECT_NE(text.find("简体中文"), std::string::npos) << text;
    }
}
