// The resource configuration file and the user encodings it names.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/document.h"
#include "engine/pdf.h"
#include "engine/state_fixture.h"
#include "fonts/font_files_support.h"
#include "fonts/font_layer.h"
#include "fonts/font_tools.h"
#include "fonts/pfm_reader.h"
#include "fonts/resource_file.h"
#include "support/run_command.h"

using tess::test::CommandResult;
using tess::test::kUrwFonts;
using tess::test::OnePage;
using tess::test::ResourceFileVariable;
using tess::test::RunCommand;
using tess::test::ScratchDir;
using tess::test::WriteFile;

namespace {

// The list as "Category:key=value" lines.
std::vector<std::string> Listing(PdfDocument* doc) {
    std::vector<std::string> out;
    for (const PdfResourceCategory& c : doc->resourceConfig.categories)
        for (const PdfResourceEntry& e : c.entries)
            out.push_back(c.name + ":" + e.key + "=" + e.value);
    return out;
}

}  // namespace

TEST(ResourceFile, FileSyntax) {
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> entries;
    };
    const std::string longValue(5000, 'v');
    const Case cases[] = {
        {"prefix line",
         ".\n/fonts\nFontAFM\nHelvetica=helv.afm\n.\n",
         {"FontAFM:Helvetica=fonts/helv.afm"}},
        {"two = take the value as it is",
         ".\n/fonts\nFontPFM\nA==/abs/a.pfm\nB=./b.pfm\n.\n",
         {"FontPFM:A=/abs/a.pfm", "FontPFM:B=fonts/./b.pfm"}},
        {"no prefix: ./ dropped", "x\n.\nEncoding\nE=./e.enc\n.\n", {"Encoding:E=e.enc"}},
        {"//dir is an absolute folder, /./dir a relative one",
         ".\n//usr/share\nFontAFM\nA=a.afm\n.\n/./rel\nFontAFM\nB=b.afm\n",
         {"FontAFM:A=/usr/share/a.afm", "FontAFM:B=rel/b.afm"}},
        {"comments, escaped %, trailing blanks",
         ".\nFontOutline\nA=a.pfb %comment\nB=b\\%c.pfb\t \r\n% whole line\n\nC=c.pfa\n.\n",
         {"FontOutline:A=a.pfb", "FontOutline:B=b%c.pfb", "FontOutline:C=c.pfa"}},
        {"a line ending in a backslash goes on",
         ".\nFontAFM\nLong=dir/\\\nname.afm\n.\n",
         {"FontAFM:Long=dir/name.afm"}},
        {"the preamble runs to the first full stop",
         "FontAFM\nA=a.afm\n.\nFontAFM\nB=b.afm\n.\n",
         {"FontAFM:B=b.afm"}},
        {"no preamble end: nothing", "FontAFM\nA=a.afm\n", {}},
        {"other categories dropped, lines without = skipped, escaped = kept",
         ".\nFontBDF\nA=a.bdf\n.\nFontAFM\n=x\nnoequals\nA\\=b=c.afm\n.\n",
         {"FontAFM:A\\=b=c.afm"}},
        {"the file ends inside a block",
         ".\nFontAFM\nA=a.afm\nB=b.afm",
         {"FontAFM:A=a.afm", "FontAFM:B=b.afm"}},
        {"categories keep their order and gather their entries",
         ".\nFontPFM\nP=p\n.\nFontAFM\nA=a\n.\nFontPFM\nQ=q\n.\n",
         {"FontPFM:P=p", "FontPFM:Q=q", "FontAFM:A=a"}},
        {"a line over 1024 bytes is passed over whole, not cut into lines",
         ".\nFontAFM\nA=" + longValue + "\nB=b\n.\n",
         {"FontAFM:B=b"}},
        {"a long value goes on over continued lines",
         ".\nFontAFM\nA=" + std::string(1000, 'v') + "\\\n" + std::string(1000, 'w') + "\\\n" +
             std::string(1000, 'x') + "\n.\n",
         {"FontAFM:A=" + std::string(1000, 'v') + std::string(1000, 'w') + std::string(1000, 'x')}},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        WriteFile(dir / "res", c.file);
        ResourceFileVariable variable(dir / "res");
        PdfDocumentPtr doc(PdfCreateDocument(nullptr));
        PdfLoadResourceFile(doc.get());
        EXPECT_EQ(Listing(doc.get()), c.entries) << c.what;
    }
}

TEST(ResourceFile, ReadOnceOnDemandAndMissingFilesFindNothing) {
    ScratchDir dir;
    WriteFile(dir / "res", ".\nFontAFM\nA=a.afm\n.\n");
    PdfDocumentPtr doc(PdfCreateDocument(nullptr));
    {
        ResourceFileVariable variable(dir / "res");
        EXPECT_EQ(PdfLookupResource(doc.get(), "FontAFM", "A", 0), nullptr);
        EXPECT_FALSE(doc->resourceConfig.loaded);
        EXPECT_STREQ(PdfLookupResource(doc.get(), "FontAFM", "A", 1), "a.afm");
        EXPECT_EQ(PdfLookupResource(doc.get(), "FontAFM", "a", 1), nullptr);  // exact case
        EXPECT_EQ(PdfLookupResource(doc.get(), "FontPFM", "A", 1), nullptr);
    }
    // The file changes, the document keeps what it read.
    WriteFile(dir / "res", ".\nFontAFM\nB=b.afm\n.\n");
    ResourceFileVariable variable(dir / "res");
    EXPECT_EQ(PdfLookupResource(doc.get(), "FontAFM", "B", 1), nullptr);
    PdfAddResource(doc.get(), "FontAFM", "B", "./b2.afm", nullptr);
    PdfAddResource(doc.get(), "Other", "B", "x", nullptr);
    EXPECT_STREQ(PdfLookupResource(doc.get(), "FontAFM", "B", 0), "b2.afm");
    EXPECT_EQ(doc->resourceConfig.categories.size(), 1u);

    ResourceFileVariable missing(dir / "missing");
    PdfDocumentPtr other(PdfCreateDocument(nullptr));
    EXPECT_EQ(PdfLookupResource(other.get(), "FontAFM", "A", 1), nullptr);
    EXPECT_TRUE(other->resourceConfig.loaded);
    EXPECT_TRUE(Listing(other.get()).empty());
}

TEST(ResourceFile, StripComment) {
    const std::pair<std::string, std::string> cases[] = {
        {"a=b % c", "a=b"}, {"a\\%b", "a%b"}, {"%all", ""}, {"x \t\r\n", "x"}, {"  ", ""}, {"", ""},
    };
    for (const auto& [in, out] : cases) {
        std::string text = in;
        PdfStripComment(text);
        EXPECT_EQ(text, out) << in;
    }
}

TEST(UserEncodings, BothFormsLoadIntoTheFirstFreeSlot) {
    ScratchDir dir;
    WriteFile(dir / "uni.enc", "% Unicode form\n0x20AC 0x41\n0x00DF 66\n\n0x263A 67\n");
    WriteFile(dir / "names.enc", "Aring 065\nx(y 0x42\n");
    PdfDocumentPtr doc(PdfCreateDocument(nullptr));
    const int uni = PdfLoadEncodingFile(doc.get(), (dir / "uni.enc").c_str(), "uni");
    EXPECT_EQ(uni, 3);
    const PdfEncoding* u = PdfEncodingSlot(doc.get(), uni);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->name, "uni");
    EXPECT_TRUE(u->pdfName.empty());
    ASSERT_EQ(u->unicode.size(), 256u);
    EXPECT_STREQ(u->glyphNames['A'], "Euro");
    EXPECT_STREQ(u->glyphNames['B'], "germandbls");
    EXPECT_EQ(u->unicode['A'], 0x20AC);
    EXPECT_EQ(u->unicode['C'], 0x263A);
    EXPECT_EQ(u->glyphNames['D'], nullptr);

    const int names = PdfLoadEncodingFile(doc.get(), (dir / "names.enc").c_str(), "names");
    EXPECT_EQ(names, 4);
    const PdfEncoding* n = PdfEncodingSlot(doc.get(), names);
    EXPECT_TRUE(n->unicode.empty());
    EXPECT_STREQ(n->glyphNames['A'], "Aring");
    EXPECT_STREQ(n->glyphNames['B'], "x(y");
}

TEST(UserEncodings, BadFilesLeaveNoSlotUsed) {
    const std::string longName(200, 'g');
    struct Case {
        const char* what;
        std::string text;
        int line;           // the physical line of the fault
        const char* cause;  // what the report says of it
    };
    const Case cases[] = {
        {"code 300", "A 65\nB 300\n", 2, "300 is no code 0..255"},
        {"code 256 with leading zeros", "A 000256\n", 1, "000256 is no code"},
        {"negative code", "% a comment\n\nA -1\n", 3, "-1 is no code"},
        {"Unicode beyond U+10FFFF", "0x110000 65\n", 1, "0x110000 is no Unicode value"},
        {"a surrogate", "0x41 65\n0xD800 66\n", 2, "0xD800 is no character"},
        {"Unicode line in a glyph-name file is still a name", "A 65\n0x41 0x142\n", 2,
         "0x142 is no code"},
        {"glyph-name line in a Unicode file", "0x41 65\nB 66\n", 2, "B is no Unicode value"},
        {"no code", "0x41\n", 1, "no code after 0x41"},
        {"hex code beyond a byte", "A 0x100\n", 1, "0x100 is no code"},
        {"glyph name too long", longName + " 65\n", 1, "glyph name longer than 127 bytes"},
        {"a continued line counts from its start", "A 65\nB \\\n 999\n", 2, "999 is no code"},
    };
    ScratchDir dir;
    PdfDocumentPtr doc(PdfCreateDocument(nullptr));
    const std::string path = dir / "bad.enc";
    for (const Case& c : cases) {
        WriteFile(path, c.text);
        EXPECT_EQ(PdfLoadEncodingFile(doc.get(), path.c_str(), "bad"), -3) << c.what;
        EXPECT_EQ(PdfEncodingSlot(doc.get(), 3), nullptr) << c.what;
        // The line, the file and the cause.
        const std::string& message = doc->diagnostics.lastMessage;
        EXPECT_EQ(message.rfind(std::to_string(c.line) + " " + path + ": ", 0), 0u)
            << c.what << ": " << message;
        EXPECT_NE(message.find(c.cause), std::string::npos) << c.what << ": " << message;
    }
    EXPECT_EQ(PdfLoadEncodingFile(doc.get(), (dir / "missing.enc").c_str(), "bad"), -3);

    // Every slot taken: refused, nothing written beyond the table.
    WriteFile(dir / "ok.enc", "A 65\n");
    for (int i = 3; i < kPdfEncodingSlots; ++i)
        ASSERT_EQ(PdfLoadEncodingFile(doc.get(), (dir / "ok.enc").c_str(), "ok"), i);
    EXPECT_EQ(PdfLoadEncodingFile(doc.get(), (dir / "ok.enc").c_str(), "ok"), -3);
}

TEST(UserEncodings, AFontInAUserEncodingDrawsAndExtractsThroughTheGlyphList) {
    ScratchDir dir;
    WriteFile(dir / "uni.enc", "0x20AC 0x41\n0x00DF 66\n0x0041 67\n");
    WriteFile(dir / "names.enc", "Aring 65\nx(y 66\nB 67\n");
    WriteFile(dir / "res", ".\n/" + dir.path() +
                               "\nEncoding\nuni=uni.enc\nnames=names.enc\n.\nFontAFM\n" +
                               "NimbusSans-Regular==" + kUrwFonts + "NimbusSans-Regular.afm\n.\n");
    ResourceFileVariable variable(dir / "res");
    OnePage page("fonts-user-encodings");
    const int uni = PdfFindFont(page.doc, "NimbusSans-Regular", "uni", 0);
    const int names = PdfFindFont(page.doc, "NimbusSans-Regular", "names", 0);
    ASSERT_GE(uni, 0);
    ASSERT_GE(names, 0);
    EXPECT_EQ(PdfFindFont(page.doc, "NimbusSans-Regular", "uni", 0), uni);
    EXPECT_EQ(PdfFindFont(page.doc, "NimbusSans-Regular", "nosuch", 0), -1);
    const PdfFontRecord* row = PdfFontRow(page.doc, uni);
    EXPECT_EQ(row->encodingIndex, 3);
    EXPECT_EQ(row->widths['A'], 556);  // Euro
    EXPECT_EQ(row->widths['B'], 611);  // germandbls
    PdfSetFont(page.doc, uni, 12);
    PdfSetTextPos(page.doc, 10, 150);
    PdfShow(page.doc, "ABC");
    PdfSetFont(page.doc, names, 12);
    PdfSetTextPos(page.doc, 10, 100);
    PdfShow(page.doc, "ABC");
    ASSERT_TRUE(page.End());
    CommandResult text = RunCommand({"pdftotext", page.path, "-"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("€ßA"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Å"), std::string::npos) << text.out;
    // The odd glyph name goes through the name escaper.
    CommandResult qpdf = RunCommand({"qpdf", "--qdf", "--object-streams=disable", page.path, "-"});
    EXPECT_NE(qpdf.out.find("/x#28y"), std::string::npos);
}

// A few names of the glyph list stand for two characters, and viewers and fonts
// made today read each as one of them: Delta as the increment sign, Omega as the
// ohm sign, mu as the micro sign, Tcommaaccent as T with a cedilla. The other
// character, given by its Unicode value, is drawn, measured and read back as
// itself.
TEST(UserEncodings, CharactersThatViewersReadAsAnotherKeepTheirOwnGlyphs) {
    ScratchDir dir;
    // Greek capital delta and omega, small mu; T and t with a comma below; the
    // modifier macron, the division slash and the bullet operator.
    WriteFile(dir / "two.enc",
              "0x0041 0x41\n0x0394 0x42\n0x03A9 0x43\n0x03BC 0x44\n0x021A 0x45\n0x021B 0x46\n"
              "0x02C9 0x47\n0x2215 0x48\n0x2219 0x49\n");
    WriteFile(dir / "res", ".\nEncoding\ntwo==" + (dir / "two.enc") + "\n.\nFontAFM\n" +
                               "NimbusSans-Regular==" + kUrwFonts + "NimbusSans-Regular.afm\n.\n");
    ResourceFileVariable variable(dir / "res");
    const struct {
        const char* face;
        std::string file;  // empty: no program to draw the text from
        std::string codes;
        std::string text;
    } rows[] = {
        // The Greek letters without the increment, ohm or micro sign beside them.
        {"IPAGothic", "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", "ABCDA", "AΔΩμA"},
        {"DejaVu Serif", "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", "AEFGHIA", "AȚțˉ∕∙A"},
        {"NimbusSans-Regular", "", "ABCDEFA", "AΔΩμȚțA"},
    };
    for (const auto& row : rows) {
        for (const int embed : {1, 0}) {
            if (row.file.empty() && embed) continue;
            const std::string what = std::string(row.face) + (embed ? " embedded" : "");
            OnePage page(std::string("fonts-two-character-names-") +
                             (row.file.empty() ? "afm-" : "") + std::to_string(&row - rows) +
                             (embed ? "-embedded" : ""),
                         300, 60);
            const int font = PdfFindFont(page.doc, row.face, "two", embed);
            ASSERT_GE(font, 0) << what;
            if (row.file.empty()) {
                // The widths of the AFM file's own glyphs of these characters.
                const PdfFontRecord* metrics = PdfFontRow(page.doc, font);
                EXPECT_EQ(metrics->widths['B'], 668) << "uni0394";
                EXPECT_EQ(metrics->widths['C'], 748) << "uni03A9";
                EXPECT_EQ(metrics->widths['D'], 576) << "uni03BC";
            }
            PdfSetFont(page.doc, font, 30);
            PdfSetTextPos(page.doc, 10, 20);
            PdfShow(page.doc, row.codes.c_str());
            ASSERT_TRUE(page.End()) << what;
            CommandResult text = RunCommand({"pdftotext", page.path, "-"});
            ASSERT_EQ(text.status, 0) << text.err;
            EXPECT_NE(text.out.find(row.text), std::string::npos) << what << ": " << text.out;
            if (embed) {
                EXPECT_GT(
                    tess::test::InkOverlap(page.path, 300, 60, row.file, 30, 10, 40, row.text), 0.9)
                    << what;
            }
        }
    }
}

TEST(ResourceFile, OnlyRegularFilesAreRead) {
    // A device never ends, a FIFO blocks, a folder reads as nothing: none of them
    // is a configuration, encoding, metrics or font file.
    ScratchDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    for (const std::string& path : {std::string("/dev/zero"), dir.path(), dir / "fifo"}) {
        ResourceFileVariable variable(path);
        PdfDocumentPtr doc(PdfCreateDocument(nullptr));
        PdfLoadResourceFile(doc.get());
        EXPECT_TRUE(doc->resourceConfig.loaded) << path;
        EXPECT_TRUE(Listing(doc.get()).empty()) << path;
        EXPECT_EQ(PdfLoadEncodingFile(doc.get(), path.c_str(), "e"), -3) << path;
        EXPECT_EQ(PdfEncodingSlot(doc.get(), 3), nullptr) << path;
        PdfFontRecord row;
        EXPECT_EQ(PdfLoadAfmFont(doc.get(), &row, "X", 0, path.c_str()), 0) << path;
        EXPECT_EQ(PdfLoadPfmFont(doc.get(), &row, "X", 0, path.c_str()), 0) << path;
        EXPECT_EQ(PdfLoadTrueTypeFont(doc.get(), &row, "X", 0, path.c_str(), 0), 0) << path;
    }
    // A line beyond 1024 bytes is never taken in pieces, nor passed over: the
    // mappings it holds would be lost, so the file fails with its line and why.
    WriteFile(dir / "endless.enc", "A 65\n" + std::string(10 << 20, 'g') + "\nB 66\n");
    PdfDocumentPtr doc(PdfCreateDocument(nullptr));
    EXPECT_EQ(PdfLoadEncodingFile(doc.get(), (dir / "endless.enc").c_str(), "e"), -3);
    EXPECT_EQ(PdfEncodingSlot(doc.get(), 3), nullptr);
    EXPECT_EQ(doc->diagnostics.lastMessage,
              "2 " + (dir / "endless.enc") + ": line longer than 1024 bytes");
}
