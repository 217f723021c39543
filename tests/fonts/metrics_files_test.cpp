// Type1 fonts from AFM and PFM metrics files named in the resource configuration,
// judged against fontTools' reading of the same metrics and against the written PDF.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/document.h"
#include "engine/pdf.h"
#include "engine/state_fixture.h"
#include "fonts/font_files_support.h"
#include "fonts/font_layer.h"
#include "fonts/pfm_reader.h"
#include "support/run_command.h"

using namespace tess::engine;

using tess::test::CommandResult;
using tess::test::FontFacts;
using tess::test::kUrwFonts;
using tess::test::OnePage;
using tess::test::ReadFile;
using tess::test::ResourceFileVariable;
using tess::test::RunCommand;
using tess::test::ScratchDir;
using tess::test::ToolOutput;
using tess::test::WriteFile;

namespace {

// The widths fontTools expects, where it has an opinion.
void ExpectWidths(const PdfFontRecord& row, const nlohmann::json& expected, const char* what) {
    ASSERT_EQ(expected.size(), 256u);
    int compared = 0;
    for (int code = 0; code < 256; ++code) {
        if (expected[code].is_null()) continue;
        ++compared;
        EXPECT_EQ(row.widths[static_cast<size_t>(code)], expected[code].get<int>())
            << what << " code " << code;
    }
    EXPECT_GT(compared, 100) << what;
}

std::vector<uint8_t> Bytes(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

void Put16(std::vector<uint8_t>& b, size_t at, unsigned v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}

}  // namespace

TEST(MetricsFiles, AfmFontWidthsAreFontToolsReadingsAndTheTextComesBack) {
    const std::string afm = kUrwFonts + "NimbusSans-Regular.afm";
    ScratchDir dir;
    WriteFile(dir / "res", "fonts\n.\nFontAFM\nNimbusSans-Regular==" + afm + "\n.\n");
    ResourceFileVariable variable(dir / "res");
    OnePage page("fonts-afm-file");
    // The installed fonts would answer this name too, with some substitute: the
    // metrics file the resource file names comes first.
    const int win = PdfFindFont(page.doc, "NimbusSans-Regular", "host", 0);
    const int own = PdfFindFont(page.doc, "NimbusSans-Regular", "builtin", 0);
    ASSERT_GE(win, 0);
    ASSERT_GE(own, 0);
    EXPECT_NE(win, own);
    ExpectWidths(*PdfFontRow(page.doc, win), FontFacts({"afm-widths", afm, "winansi"}), "winansi");
    ExpectWidths(*PdfFontRow(page.doc, own), FontFacts({"afm-widths", afm, "builtin"}), "builtin");
    const PdfFontRecord& row = *PdfFontRow(page.doc, win);
    EXPECT_EQ(row.kind, kPdfFontType1);
    EXPECT_EQ(row.capHeight, 729);
    EXPECT_EQ(row.xHeight, 524);
    EXPECT_EQ(row.flags, 0x20);
    const std::array<int32_t, 256> winWidths = row.widths;
    const std::array<int32_t, 256> ownWidths = PdfFontRow(page.doc, own)->widths;
    PdfSetFont(page.doc, win, 14);
    PdfSetTextPos(page.doc, 10, 150);
    PdfShow(page.doc, "Caf\xE9 \x80 5");
    ASSERT_TRUE(page.End());
    const std::string fonts = ToolOutput({"pdffonts", page.path});
    EXPECT_NE(fonts.find("NimbusSans-Regular                   Type 1            WinAnsi          "
                         "no  no"),
              std::string::npos)
        << fonts;
    EXPECT_NE(ToolOutput({"pdftotext", page.path, "-"}).find("Café € 5"), std::string::npos);
    // The /Widths written are the rows'.
    const nlohmann::json written = FontFacts({"pdf-fonts", page.path});
    ASSERT_EQ(written.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {  // in object order: the winansi row first
        EXPECT_EQ(written[i]["first"], 0);
        for (int code = 0; code < 256; ++code)
            EXPECT_EQ(written[i]["widths"][code], (i == 0 ? winWidths : ownWidths)[code]) << code;
    }
}

TEST(MetricsFiles, PfmFontFromTheGeneratorsFile) {
    const std::string afm = kUrwFonts + "NimbusSans-Regular.afm";
    ScratchDir dir;
    const nlohmann::json widths = FontFacts({"pfm", afm, dir / "ns.pfm"});
    WriteFile(dir / "res", ".\n/" + dir.path() + "\nFontPFM\nNimbusSans-Regular=ns.pfm\n.\n");
    ResourceFileVariable variable(dir / "res");
    OnePage page("fonts-pfm-file");
    const int font = PdfFindFont(page.doc, "NimbusSans-Regular", "host", 0);
    ASSERT_GE(font, 0);
    const PdfFontRecord& row = *PdfFontRow(page.doc, font);
    ExpectWidths(row, widths, "pfm");
    EXPECT_EQ(row.encodingIndex, 0);
    EXPECT_EQ(row.encodingScheme, "AdobeStandardEncoding");
    EXPECT_EQ(row.stemV, 87);
    EXPECT_EQ(row.capHeight, 729);
    EXPECT_EQ(row.xHeight, 524);
    EXPECT_EQ(row.descent, -299);
    EXPECT_EQ(row.ascent, 1075);
    EXPECT_EQ(row.underlinePosition, -151);
    EXPECT_EQ(row.underlineThickness, 50);
    EXPECT_EQ(row.fontBBox, (std::array<float, 4>{-200, -299, 1015, 1075}));
    EXPECT_EQ(row.fixedPitch, 0);
    EXPECT_EQ(row.flags, 0x20);
    PdfSetFont(page.doc, font, 14);
    PdfSetTextPos(page.doc, 10, 150);
    PdfShow(page.doc, "Caf\xE9 \x80 5");
    ASSERT_TRUE(page.End());
    EXPECT_NE(ToolOutput({"pdffonts", page.path})
                  .find("NimbusSans-Regular                   Type 1     "),
              std::string::npos);
    EXPECT_NE(ToolOutput({"pdftotext", page.path, "-"}).find("Café € 5"), std::string::npos);
}

TEST(MetricsFiles, PfmFieldsFamiliesAndCharacterSets) {
    ScratchDir dir;
    const std::string afm = kUrwFonts + "NimbusSans-Italic.afm";
    struct Case {
        std::vector<std::string> options;
        int requested;
        int encoding;
        int32_t stemV;
        int32_t flags;
        float italicAngle;
        bool warned;
    };
    const Case cases[] = {
        {{"--weight", "700"}, 0, 0, 165, 0x20 | 0x40000, 0, false},
        {{"--italic", "1", "--family", "0x10"}, 0, 0, 87, 0x20 | 2 | 0x40, -12, false},
        {{"--family", "0x40"}, 0, 0, 87, 0x20 | 8, 0, false},
        // A decorative font has its own encoding whatever its character set says.
        {{"--family", "0x50"}, 0, -1, 87, 4, 0, true},
        {{"--charset", "2"}, 0, -1, 87, 4, 0, true},
        {{"--charset", "2"}, -1, -1, 87, 4, 0, false},
        {{}, -1, 0, 87, 0x20, 0, true},
    };
    PdfDocumentPtr doc(PdfCreateDocument(nullptr));
    for (const Case& c : cases) {
        std::vector<std::string> args = {"pfm", afm, dir / "f.pfm"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        FontFacts(args);
        PdfFontRecord row;
        doc->diagnostics = {};
        ASSERT_EQ(PdfLoadPfmFont(doc.get(), &row, "NimbusSans-Italic", c.requested,
                                 (dir / "f.pfm").c_str()),
                  1);
        const std::string what = c.options.empty() ? "default" : c.options[0] + c.options[1];
        EXPECT_EQ(row.encodingIndex, c.encoding) << what;
        EXPECT_EQ(row.encodingScheme, c.encoding == 0 ? "AdobeStandardEncoding" : "FontSpecific");
        EXPECT_EQ(row.stemV, c.stemV) << what;
        EXPECT_EQ(row.flags, c.flags) << what;
        EXPECT_FLOAT_EQ(row.italicAngle, c.italicAngle) << what;
        EXPECT_EQ(doc->diagnostics.lastClass == kPdfErrWarning, c.warned) << what;
    }

    // Equal widths from the first to the last code: fixed pitch.
    FontFacts({"pfm", kUrwFonts + "NimbusMonoPS-Regular.afm", dir / "mono.pfm"});
    PdfFontRecord mono;
    ASSERT_EQ(
        PdfLoadPfmFont(doc.get(), &mono, "NimbusMonoPS-Regular", 0, (dir / "mono.pfm").c_str()), 1);
    EXPECT_EQ(mono.fixedPitch, 1);
    EXPECT_EQ(mono.flags & 1, 1);
}

TEST(MetricsFiles, HostilePfmFilesAreRefused) {
    ScratchDir dir;
    FontFacts({"pfm", kUrwFonts + "NimbusSans-Regular.afm", dir / "ok.pfm"});
    const std::vector<uint8_t> good = Bytes(ReadFile(dir / "ok.pfm"));
    ASSERT_GT(good.size(), 600u);
    auto truncated = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + n); };
    auto patched = [&](auto edit) {
        std::vector<uint8_t> b = good;
        edit(b);
        return b;
    };
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"empty", {}},
        {"198 bytes", truncated(198)},
        {"208 bytes: the device name cut", truncated(208)},
        {"version 0x300", patched([](auto& b) { Put16(b, 0, 0x300); })},
        {"not PostScript", patched([](auto& b) { b[199] = 'p'; })},
        {"character set 1", patched([](auto& b) { b[85] = 1; })},
        {"last code before the first", patched([](auto& b) { b[95] = 100, b[96] = 99; })},
        {"extent table beyond the end", patched([](auto& b) { Put32(b, 123, 0xFFFFFFF0u); })},
        {"extent table one byte past the end",
         patched([](auto& b) { Put32(b, 123, static_cast<uint32_t>(b.size() - 2 * 224 + 1)); })},
        {"driver info beyond the end",
         patched([](auto& b) { Put32(b, 139, static_cast<uint32_t>(b.size())); })},
        {"font name without its NUL", truncated(good.size() - 1)},
        {"font name of 127 bytes, too long for a PDF name", patched([](auto& b) {
             Put32(b, 139, static_cast<uint32_t>(b.size()));
             b.insert(b.end(), 127, 'N');
             b.push_back(0);
         })},
    };
    PdfDocumentPtr doc(PdfCreateDocument(nullptr));
    for (const auto& [what, bytes] : cases) {
        PdfFontRecord row;
        EXPECT_EQ(PfmParseBytes(doc.get(), bytes, &row), 0) << what;
        WriteFile(dir / "bad.pfm", std::string(bytes.begin(), bytes.end()));
        doc->diagnostics = {};
        EXPECT_EQ(PdfLoadPfmFont(doc.get(), &row, "X", 0, (dir / "bad.pfm").c_str()), 0) << what;
        EXPECT_EQ(doc->diagnostics.lastClass, kPdfErrState) << what;
    }
    PdfFontRecord row;
    EXPECT_EQ(PfmParseBytes(doc.get(), good, &row), 1);
}

TEST(MetricsFiles, ABrokenMetricsFileFailsTheRequestWithItsLineAndCause) {
    // Neither a stand-in font nor a later report hides why the file cannot serve.
    ScratchDir dir;
    WriteFile(dir / "box.afm",
              "StartFontMetrics 4.1\nFontName TessBox\nStartCharMetrics 1\n"
              "C 32 ; WX 250 ; N space ; B 1e300 -1e300 nan inf ;\nEndCharMetrics\n"
              "EndFontMetrics\n");
    std::string pfm = ReadFile(kUrwFonts + "NimbusSans-Regular.afm");
    WriteFile(dir / "afm.pfm", pfm);
    WriteFile(dir / "res",
              ".\n/" + dir.path() + "\nFontAFM\nTessBox=box.afm\n.\nFontPFM\nTessPfm=afm.pfm\n.\n");
    ResourceFileVariable variable(dir / "res");
    struct Case {
        const char* font;
        std::string message;
    };
    const Case cases[] = {
        {"TessBox", "font TessBox: " + (dir / "box.afm") + ": line 4: number out of range: 1e300"},
        {"TessPfm", "font TessPfm: " + (dir / "afm.pfm") + ": not a PFM file (its version)"},
    };
    for (const Case& c : cases) {
        PdfDocumentPtr doc(PdfCreateDocument(nullptr));
        EXPECT_EQ(PdfFindFont(doc.get(), c.font, "host", 0), -1) << c.font;
        EXPECT_EQ(doc->diagnostics.lastMessage, c.message);
        EXPECT_TRUE(doc->fonts.rows.empty()) << c.font;
    }
}
