// Faces of font collections, installed or named by the resource file, and font
// files that cannot be read: the face asked for, as pdffonts, fontTools, pdftotext
// and FreeType's own drawing of it see the PDF, or a refusal that names the file
// and the reason; never another font under the name asked for.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/document.h"
#include "engine/pdf.h"
#include "engine/state_fixture.h"
#include "font_tools.h"
#include "fonts/font_collection.h"
#include "fonts/font_files_support.h"
#include "fonts/font_layer.h"
#include "support/run_command.h"

using tess::test::InkOverlap;
using tess::test::OnePage;
using tess::test::PdfFonts;
using tess::test::Python;
using tess::test::ResourceFileVariable;
using tess::test::ScratchDir;
using tess::test::Tool;
using tess::test::WriteFile;

namespace {

// fontconfig reads the configuration this names while it lives.
class FontConfigFile {
  public:
    explicit FontConfigFile(const std::string& path) {
        ::setenv("FONTCONFIG_FILE", path.c_str(), 1);
    }
    ~FontConfigFile() { ::unsetenv("FONTCONFIG_FILE"); }
    FontConfigFile(const FontConfigFile&) = delete;
    FontConfigFile& operator=(const FontConfigFile&) = delete;
};

struct Face {
    const char* family;
    const char* postScriptName;
    int index;  // in han.ttc
    int kind;
};

const Face kFaces[] = {
    {"Tess Han Sans", "TessHanSans-Regular", 0, kPdfFontTrueType},
    {"Tess Han Serif", "TessHanSerif-Regular", 1, kPdfFontOpenTypeCff},
    {"Tess Han Cid", "TessHanCid-Regular", 2, kPdfFontOpenTypeCff},
};

// The codes of the two encodings below, and the text they show: CJK ideographs and
// kana, which the glyph list does not name, and two characters beyond U+FFFF.
const std::string kCodes = "Aabcdef";
const std::string kText = "A一中あカ𝐀𐌀";

// Advances of the characters of kText in face `index` of the collection, in
// 1/1000 em, as fontTools reads them.
std::vector<int> FaceAdvances(const std::string& collection, int index) {
    std::vector<int> v;
    std::istringstream in(Python(R"(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1], fontNumber=int(sys.argv[2]))
cmap, upem = f.getBestCmap(), f['head'].unitsPerEm
print(*[int(f['hmtx'][cmap[ord(c)]][0] * 1000 / upem) for c in sys.argv[3]])
)",
                                 {collection, std::to_string(index), kText}));
    for (int n; in >> n;) v.push_back(n);
    return v;
}

// The PostScript name inside each embedded font program of the PDF, as fontTools
// reads the program: the name table of a TrueType program, the CFF's own font name.
std::string EmbeddedProgramNames(const std::string& pdf) {
    return Python(R"(
import io, sys, pikepdf
from fontTools.cffLib import CFFFontSet
from fontTools.ttLib import TTFont
pdf = pikepdf.open(sys.argv[1])
for obj in pdf.objects:
    if not (isinstance(obj, pikepdf.Dictionary) and obj.get('/Type') == '/FontDescriptor'):
        continue
    if '/FontFile2' in obj:
        print(TTFont(io.BytesIO(obj.FontFile2.read_bytes()))['name'].getDebugName(6))
    elif '/FontFile3' in obj:
        cff = CFFFontSet()
        cff.decompile(io.BytesIO(obj.FontFile3.read_bytes()), None)
        print(cff.fontNames[0])
)",
                  {pdf});
}

// han.ttc and a Type1 font fontconfig finds through fonts.conf; two encodings of
// the same characters, by Unicode value and by glyph name.
class Collections : public tess::test::MadeFonts {
  protected:
    static void SetUpTestSuite() {
        MakeFonts("make_collection_fonts.py");
        WriteFile(*dir_ / "han.enc",
                  "0x0041 0x41\n0x4E00 0x61\n0x4E2D 0x62\n0x3042 0x63\n0x30AB 0x64\n"
                  "0x1D400 0x65\n0x10300 0x66\n");
        WriteFile(*dir_ / "han-names.enc",
                  "A 0x41\nuni4E00 0x61\nuni4E2D 0x62\nuni3042 0x63\nuni30AB 0x64\n"
                  "u1D400 0x65\nu10300 0x66\n");
        WriteFile(*dir_ / "fonts.res", ".\nEncoding\nhan==" + Font("han.enc") +
                                           "\nhan-names==" + Font("han-names.enc") + "\n.\n");
    }
};

}  // namespace

TEST_F(Collections, InstalledFacesOfACollectionAreTheFacesAsked) {
    FontConfigFile config(Font("fonts.conf"));
    ResourceFileVariable resources(Font("fonts.res"));
    for (const Face& face : kFaces) {
        const std::vector<int> advances = FaceAdvances(Font("han.ttc"), face.index);
        ASSERT_EQ(advances.size(), kCodes.size());
        for (const char* encoding : {"han", "han-names"}) {
            for (const int embed : {1, 0}) {
                const std::string what =
                    std::string(face.family) + " " + encoding + (embed ? " embedded" : " named");
                const std::string name = "collection-face-" + std::to_string(face.index) + "-" +
                                         encoding + (embed ? "-embedded" : "");
                OnePage page(name, 400, 80);
                const int font = PdfFindFont(page.doc, face.family, encoding, embed);
                ASSERT_GE(font, 0) << what << ": " << page.doc->diagnostics.lastMessage;
                const PdfFontRecord* row = PdfFontRow(page.doc, font);
                EXPECT_EQ(row->kind, face.kind) << what;
                EXPECT_EQ(row->secondName, face.postScriptName) << what;
                for (size_t i = 0; i < kCodes.size(); ++i)
                    EXPECT_EQ(row->widths[static_cast<uint8_t>(kCodes[i])], advances[i])
                        << what << " code " << kCodes[i];
                PdfSetFont(page.doc, font, 40);
                PdfSetTextPos(page.doc, 10, 30);
                PdfShowText(page.doc, kCodes.data(), kCodes.size());
                ASSERT_TRUE(page.End()) << what;
                const std::string fonts = PdfFonts(page.path);
                EXPECT_NE(fonts.find(std::string(face.family) + " "), std::string::npos)
                    << what << "\n"
                    << fonts;
                // Both readers take the characters beyond U+FFFF whole.
                EXPECT_NE(Tool({"pdftotext", page.path, "-"}).find(kText), std::string::npos)
                    << what;
                EXPECT_NE(Tool({"mutool", "draw", "-F", "txt", page.path}).find(kText),
                          std::string::npos)
                    << what;
                if (!embed) continue;
                EXPECT_EQ(EmbeddedProgramNames(page.path), std::string(face.postScriptName) + "\n")
                    << what;
                EXPECT_GT(InkOverlap(page.path, 400, 80,
                                     Font("han.ttc") + "#" + std::to_string(face.index), 40, 10, 50,
                                     kText),
                          0.9)
                    << what;
            }
        }
    }
}

TEST_F(Collections, TheBoldFaceOfAFamilyIsAFontOfItsOwnBesideTheRegularOne) {
    FontConfigFile config(Font("fonts.conf"));
    ResourceFileVariable resources(Font("fonts.res"));
    OnePage page("collection-bold-face", 400, 120);
    int fonts[2] = {-1, -1};
    for (const int bold : {0, 1}) {
        PdfSetHostFontStyle(page.doc, bold, 0);
        fonts[bold] = PdfFindFont(page.doc, "Tess Han Cid", "han", 1);
        ASSERT_GE(fonts[bold], 0) << page.doc->diagnostics.lastMessage;
        const PdfFontRecord* row = PdfFontRow(page.doc, fonts[bold]);
        EXPECT_EQ(row->secondName, bold ? "TessHanCid-Bold" : "TessHanCid-Regular");
        EXPECT_EQ(row->widths['a'], FaceAdvances(Font("han.ttc"), bold ? 3 : 2)[1]);
        PdfSetFont(page.doc, fonts[bold], 30);
        PdfSetTextPos(page.doc, 10, 70 - 50 * static_cast<float>(bold));
        PdfShowText(page.doc, kCodes.data(), kCodes.size());
    }
    EXPECT_NE(fonts[0], fonts[1]);
    ASSERT_TRUE(page.End());
    // Each program under a name of its own, though both show the same glyph ids.
    EXPECT_EQ(EmbeddedProgramNames(page.path), "TessHanCid-Regular\nTessHanCid-Bold\n");
    const std::string names = Python(R"(
import sys, pikepdf
pdf = pikepdf.open(sys.argv[1])
print(len({str(o.BaseFont) for o in pdf.objects
           if isinstance(o, pikepdf.Dictionary) and o.get('/Subtype') == '/CIDFontType0'}))
)",
                                     {page.path});
    EXPECT_EQ(names, "2\n");
}

TEST_F(Collections, TheResourceFileNamesAFaceOfACollectionByItsName) {
    WriteFile(Font("outlines.res"), ".\nFontOutline\nTess Han Serif==" + Font("han.ttc") +
                                        "\nTessHanCid-Regular==" + Font("han.ttc") +
                                        "\nTess Han Sans Regular==" + Font("han.ttc") +
                                        "\nTess Han Mono==" + Font("han.ttc") + "\n.\n");
    ResourceFileVariable resources(Font("outlines.res"));
    OnePage page("collection-resource-faces", 300, 80);
    struct Case {
        const char* key;  // a family, a PostScript name, a full name
        int index;
    };
    for (const Case c : {Case{"Tess Han Serif", 1}, Case{"TessHanCid-Regular", 2},
                         Case{"Tess Han Sans Regular", 0}}) {
        const int font = PdfFindFont(page.doc, c.key, "host", 1);
        ASSERT_GE(font, 0) << c.key << ": " << page.doc->diagnostics.lastMessage;
        const PdfFontRecord* row = PdfFontRow(page.doc, font);
        EXPECT_EQ(row->secondName, kFaces[c.index].postScriptName) << c.key;
        EXPECT_EQ(row->widths['A'], FaceAdvances(Font("han.ttc"), c.index)[0]) << c.key;
        PdfSetFont(page.doc, font, 20);
        PdfSetTextPos(page.doc, 10 + 30 * static_cast<float>(c.index), 40);
        PdfShow(page.doc, "A");
    }
    // No face of the collection has this name: the request fails and says why.
    const size_t rows = page.doc->fonts.rows.size();
    EXPECT_EQ(PdfFindFont(page.doc, "Tess Han Mono", "host", 0), -1);
    const std::string& message = page.doc->diagnostics.lastMessage;
    EXPECT_NE(message.find(Font("han.ttc")), std::string::npos) << message;
    EXPECT_NE(message.find("no face"), std::string::npos) << message;
    EXPECT_EQ(page.doc->fonts.rows.size(), rows);
    ASSERT_TRUE(page.End());
    EXPECT_EQ(EmbeddedProgramNames(page.path),
              "TessHanSerif-Regular\nTessHanCid-Regular\nTessHanSans-Regular\n");
}

TEST_F(Collections, AnInstalledFontThatIsNoTrueTypeFontIsRefusedWithItsFile) {
    // fontconfig knows "Tess Type One" only as a Type1 program: no substitute may
    // stand in for it.
    FontConfigFile config(Font("fonts.conf"));
    PdfDocumentPtr doc(PdfCreateDocument(nullptr));
    EXPECT_EQ(PdfFindFont(doc.get(), "Tess Type One", "host", 0), -1);
    const std::string& message = doc->diagnostics.lastMessage;
    EXPECT_NE(message.find("Tess Type One"), std::string::npos) << message;
    EXPECT_NE(message.find(Font("typeone.t1")), std::string::npos) << message;
    EXPECT_NE(message.find("not a TrueType or OpenType font"), std::string::npos) << message;
    EXPECT_TRUE(doc->fonts.rows.empty());
}

TEST(FontFiles, AFileThatCannotBeReadFailsTheRequestWithTheFileAndTheReason) {
    ScratchDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    WriteFile(dir / "plain", "x");
    struct Case {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {"/dev/zero", "not a regular file"},
        {dir / "fifo", "not a regular file"},
        {dir.path(), "a folder"},
        {dir / "missing.file", "No such file or directory"},
        {dir / "plain/below", "Not a directory"},
    };
    for (const char* category : {"FontAFM", "FontPFM", "FontOutline"}) {
        for (const Case& c : cases) {
            const std::string what = std::string(category) + " " + c.path;
            WriteFile(dir / "fonts.res",
                      std::string(".\n") + category + "\nTessUnreadable==" + c.path + "\n.\n");
            ResourceFileVariable resources(dir / "fonts.res");
            PdfDocumentPtr doc(PdfCreateDocument(nullptr));
            EXPECT_EQ(PdfFindFont(doc.get(), "TessUnreadable", "host", 0), -1) << what;
            const std::string& message = doc->diagnostics.lastMessage;
            EXPECT_NE(message.find("TessUnreadable"), std::string::npos) << what << ": " << message;
            EXPECT_NE(message.find(c.path + ": "), std::string::npos) << what << ": " << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << what << ": " << message;
            EXPECT_TRUE(doc->fonts.rows.empty()) << what;
        }
    }
}

namespace {

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v >> 8);
    b[at + 1] = static_cast<uint8_t>(v);
}

// A collection of `faces` faces that all stand for one face of `tables` tables,
// the first its name table with `records` names ("Tess", Windows platform), the
// others empty.
std::vector<uint8_t> ManyFacesOfOne(uint32_t faces, uint16_t tables, uint16_t records) {
    const size_t face = 12 + size_t{faces} * 4;
    const size_t name = face + 12 + size_t{tables} * 16;
    const size_t strings = 6 + size_t{records} * 12;
    std::vector<uint8_t> b(name + strings + 8, 0);
    std::memcpy(b.data(), "ttcf", 4);
    Put32(b, 4, 0x00010000);
    Put32(b, 8, faces);
    for (uint32_t i = 0; i < faces; ++i) Put32(b, 12 + size_t{i} * 4, static_cast<uint32_t>(face));
    Put32(b, face, 0x00010000);
    Put16(b, face + 4, tables);
    Put32(b, face + 12, 0x6E616D65);  // name
    Put32(b, face + 12 + 8, static_cast<uint32_t>(name));
    Put32(b, face + 12 + 12, static_cast<uint32_t>(strings + 8));
    Put16(b, name + 2, records);
    Put16(b, name + 4, static_cast<uint16_t>(strings));
    for (uint16_t r = 0; r < records; ++r) {
        const size_t record = name + 6 + size_t{r} * 12;
        Put16(b, record, 3);      // Windows
        Put16(b, record + 6, 4);  // full name
        Put16(b, record + 8, 8);  // "Tess" in UTF-16
    }
    const char* tess = "\0T\0e\0s\0s";
    std::memcpy(b.data() + name + strings, tess, 8);
    return b;
}

}  // namespace

// A collection is searched for a face's name within bounds: one that lists a face
// many thousands of times over, or gives a face many thousands of names, is
// refused as too large to search instead of holding the program for minutes; a
// real collection (a few dozen faces of a few dozen tables) is searched whole.
TEST(FontCollections, ACollectionTooLargeToSearchIsRefused) {
    struct Case {
        uint32_t faces;
        uint16_t tables;
        uint16_t records;
        const char* asked;
        int face;  // -1: refused
        const char* reason;
    } cases[] = {
        {40, 30, 20, "Tess", 0, ""},
        {40, 30, 20, "Other", -1, "no face of the font collection is named Other"},
        {20000, 4096, 1, "Other", -1, "too large to search"},
        {60, 1, 65535, "Other", -1, "too large to search"},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.faces) + " faces of " + std::to_string(c.tables) +
                                 " tables, " + c.asked;
        const std::vector<uint8_t> collection = ManyFacesOfOne(c.faces, c.tables, c.records);
        std::string error;
        EXPECT_EQ(tess::engine::TtfCollectionFaceNamed(collection, c.asked, &error), c.face)
            << what;
        if (c.face < 0) {
            EXPECT_NE(error.find(c.reason), std::string::npos) << what << ": " << error;
        }
    }
}
