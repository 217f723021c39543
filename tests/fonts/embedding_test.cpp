// Subsets of TrueType fonts on Identity-H and CJK TrueType fonts on predefined
// CMaps as outside tools read them: fontTools with checksum checks, pdffonts,
// pdftotext, mutool.
#include <gtest/gtest.h>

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

using tess::test::FontPage;
using tess::test::OnePage;
using tess::test::PdfFonts;
using tess::test::Python;
using tess::test::Tool;

namespace {

PdfFontRecord& Row(PdfDocument* doc, int font) {
    return doc->fonts.rows[static_cast<size_t>(font)];
}

// Shows CIDs 0..count-1 of an Identity-H font as two-byte codes.
void ShowCids(PdfDocument* doc, int font, size_t count) {
    std::string codes;
    for (size_t i = 0; i < count; ++i) {
        codes.push_back(static_cast<char>(i >> 8));
        codes.push_back(static_cast<char>(i & 0xFF));
    }
    PdfSetFont(doc, font, 24);
    PdfSetTextPos(doc, 10, 40);
    PdfShowText(doc, codes.data(), codes.size());
}

// What fontTools makes of the embedded subset: loaded with checksum checks, glyph 0
// .notdef, each CID's glyph inside the font with an outline, and the /W widths those
// of the subset's own hmtx. Prints "ok" or what is wrong.
const char* kCheckSubset = R"(
import io, sys, pikepdf
from fontTools.ttLib import TTFont
pdf = pikepdf.open(sys.argv[1], password=sys.argv[2])
for obj in pdf.objects:
    if not (isinstance(obj, pikepdf.Dictionary) and obj.get('/Subtype') == '/CIDFontType2'):
        continue
    data = obj.FontDescriptor.FontFile2.read_bytes()
    assert int(obj.FontDescriptor.FontFile2.Length1) == len(data)
    font = TTFont(io.BytesIO(data), checkChecksums=2)
    font.ensureDecompiled()
    order = font.getGlyphOrder()
    assert order[0] == '.notdef', order[:3]
    cid_map = obj.CIDToGIDMap.read_bytes()
    widths = [int(w) for w in obj.W[1]]
    upem = font['head'].unitsPerEm
    for cid in range(len(cid_map) // 2):
        gid = cid_map[2 * cid] << 8 | cid_map[2 * cid + 1]
        assert 0 < gid < len(order), (cid, gid)
        glyph = font['glyf'][order[gid]]
        assert glyph.numberOfContours != 0 or order[gid] == 'space', (cid, order[gid])
        assert widths[cid] == int(font['hmtx'][order[gid]][0] * 1000 / upem), cid
    print('ok', obj.BaseFont, len(order))
)";

}  // namespace

TEST(TrueTypeSubsets, JapaneseAndLatinSubsetsOnIdentityH) {
    struct Case {
        const char* face;
        std::u16string text;
        const char* expected;
        bool encrypted;
    };
    const Case cases[] = {
        {"IPAGothic", u"日本語のテキストA", "日本語のテキストA", false},
        {"IPAGothic", u"暗号化", "暗号化", true},
        {"DejaVu Sans", u"Subset ÉŁ", "Subset ÉŁ", false},
    };
    for (const Case& c : cases) {
        const std::string name = std::string("subset-") + (c.encrypted ? "rc4-" : "") +
                                 (c.face[0] == 'I' ? "ipa" : "dejavu");
        FontPage page(name, c.encrypted);
        const int font = PdfFindFont(page.doc, c.face, "host", 1);
        ASSERT_GE(font, 0) << c.face;
        // No text path of the system fills these: the test does.
        Row(page.doc, font).winCharset = 128;
        for (const char16_t ch : c.text) Row(page.doc, font).usedChars.push_back(ch);
        ShowCids(page.doc, font, c.text.size());
        ASSERT_TRUE(page.End());
        const std::string& password = page.password;
        const std::string fonts = PdfFonts(page.path, password);
        EXPECT_NE(fonts.find("CID TrueType Identity-H yes yes yes"), std::string::npos) << fonts;
        EXPECT_NE(Tool({"pdftotext", "-upw", password, page.path, "-"}).find(c.expected),
                  std::string::npos)
            << name;
        EXPECT_EQ(Python(kCheckSubset, {page.path, password}).substr(0, 3), "ok ") << name;
    }
}

TEST(TrueTypeSubsets, EachGlyphSetGetsItsOwnTag) {
    OnePage page("subset-two-tags", 300, 80);
    const int a = PdfFindFont(page.doc, "DejaVu Sans", "host", 1);
    ASSERT_GE(a, 0);
    PdfFontRecord copy = Row(page.doc, a);
    const int b = PdfAppendFontRow(page.doc, std::move(copy), "Second", 0);
    ASSERT_GE(b, 0);
    for (const int font : {a, b}) Row(page.doc, font).winCharset = 134;
    Row(page.doc, a).usedChars = {'a', 'b'};
    Row(page.doc, b).usedChars = {'a', 'c'};
    ShowCids(page.doc, a, 2);
    ShowCids(page.doc, b, 2);
    ASSERT_TRUE(page.End());
    const std::string tags = Python(R"(
import re, sys, pikepdf
pdf = pikepdf.open(sys.argv[1])
names = sorted(str(o.BaseFont) for o in pdf.objects
               if isinstance(o, pikepdf.Dictionary) and o.get('/Subtype') == '/Type0')
assert all(re.fullmatch('/[A-Z]{6}[+]DejaVu Sans', n) for n in names), names
print(len(set(names)))
)",
                                    {page.path});
    EXPECT_EQ(tags, "2\n");
    EXPECT_EQ(Python(kCheckSubset, {page.path, ""}).substr(0, 3), "ok ");
}

TEST(TrueTypeSubsets, UnembeddedCjkFontUsesThePredefinedCMapOfItsCharset) {
    OnePage page("cjk-truetype-cmap", 300, 80);
    const int font = PdfFindFont(page.doc, "IPAGothic", "host", 0);
    ASSERT_GE(font, 0);
    Row(page.doc, font).winCharset = 128;
    PdfSetFont(page.doc, font, 24);
    PdfSetTextPos(page.doc, 10, 40);
    PdfShow(page.doc, "\x93\xFA\x96\x7B");  // 日本 in Shift-JIS
    ASSERT_TRUE(page.End());
    const std::string fonts = PdfFonts(page.path);
    EXPECT_NE(fonts.find("CID TrueType 90ms-RKSJ-H no no "), std::string::npos) << fonts;
    EXPECT_NE(Tool({"pdftotext", page.path, "-"}).find("日本"), std::string::npos);
    const std::string info = Python(R"(
import sys, pikepdf
pdf = pikepdf.open(sys.argv[1])
for o in pdf.objects:
    if isinstance(o, pikepdf.Dictionary) and o.get('/Subtype') == '/CIDFontType2':
        print(o.CIDSystemInfo.Ordering, int(o.CIDSystemInfo.Supplement))
)",
                                    {page.path});
    EXPECT_EQ(info.substr(0, 7), "Japan1 ") << info;
}
