// The AFM reader on small files that show each rule, and the loader's width rule.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/document.h"
#include "engine/pdf.h"
#include "fonts/afm_parser.h"
#include "fonts/font_layer.h"
#include "platform/c_file.h"
#include "support/run_command.h"

using namespace tess::engine;

using tess::test::ScratchDir;
using tess::test::WriteFile;

namespace {

struct ParseResult {
    int ok = 0;
    PdfFontRecord row;
};

ParseResult Parse(const std::string& text) {
    ParseResult r;
    tess::platform::CFile f(std::tmpfile());
    std::fwrite(text.data(), 1, text.size(), f.get());
    std::rewind(f.get());
    r.ok = AfmParseFile(nullptr, f.get(), &r.row);
    return r;
}

const std::string kHeader =
    "StartFontMetrics 4.1\nComment a: comment; with tokens\nFontName Test-Bold\n"
    "FullName Test Bold\nFamilyName Test\nWeight Bold\nItalicAngle -11.5\nIsFixedPitch false\n"
    "FontBBox -10 -20 900 800\nUnderlinePosition -90\nUnderlineThickness 40\n"
    "EncodingScheme StandardEncoding\nCapHeight 650\nXHeight 450\nAscender 700\nDescender -210\n";

std::string Metrics(int count, const std::string& body) {
    return "StartCharMetrics " + std::to_string(count) + "\n" + body + "EndCharMetrics\n";
}

const std::string kTwo =
    "C 32 ; WX 300 ; N space ; B 0 0 0 0 ;\nC 65 ; WX 610 ; N A ; B 1 2 3 4 ; L A AA ;\n";

}  // namespace

TEST(AfmParser, ReadsHeaderMetricsAndCharacters) {
    ParseResult r = Parse(
        kHeader + Metrics(2, kTwo) +
        "StartKernData\nStartKernPairs 1\nKPX A A -5\nEndKernPairs\nEndKernData\nEndFontMetrics\n");
    ASSERT_EQ(r.ok, 1);
    EXPECT_EQ(r.row.name, "Test-Bold");
    EXPECT_EQ(r.row.encodingScheme, "AdobeStandardEncoding");
    EXPECT_FLOAT_EQ(r.row.italicAngle, -11.5f);
    EXPECT_EQ(r.row.fixedPitch, 0);
    EXPECT_FLOAT_EQ(r.row.fontBBox[2], 900);
    EXPECT_EQ(r.row.capHeight, 650);
    EXPECT_EQ(r.row.descent, -210);
    EXPECT_EQ(r.row.underlinePosition, -90);
    EXPECT_EQ(r.row.stemV, 165);  // from the weight, without StdVW
    ASSERT_EQ(r.row.afmMetrics.size(), 2u);
    EXPECT_EQ(r.row.afmMetrics[1].name, "A");
    EXPECT_EQ(r.row.afmMetrics[1].wx, 610);
    EXPECT_FLOAT_EQ(r.row.afmMetrics[1].bbox[3], 4);
    ASSERT_EQ(r.row.afmMetrics[1].ligatures.size(), 1u);
    EXPECT_EQ(r.row.afmMetrics[1].ligatures[0].ligature, "AA");
}

TEST(AfmParser, RulesOfTheFileShape) {
    struct Case {
        const char* what;
        std::string text;
        int ok;
    };
    const Case cases[] = {
        {"no EndFontMetrics", kHeader + Metrics(2, kTwo), 0},
        {"fewer metrics than counted", kHeader + Metrics(3, kTwo) + "EndFontMetrics\n", 0},
        {"more metrics than counted", kHeader + Metrics(1, kTwo) + "EndFontMetrics\n", 0},
        {"an unknown key in a metric", kHeader + Metrics(2, kTwo + "WY 3 ;\n") + "EndFontMetrics\n",
         0},
        {"CH in a metric",
         kHeader + Metrics(2, "C 32 ; CH <20> ; WX 1 ;\nC 65 ; WX 2 ;\n") + "EndFontMetrics\n", 0},
        {"EndFontMetrics in the header", kHeader + "EndFontMetrics\n", 1},
        {"header cut short", kHeader, 0},
        {"EndFontMetrics inside the metrics",
         kHeader + "StartCharMetrics 5\n" + kTwo + "EndFontMetrics\n", 1},
        {"a huge count", kHeader + Metrics(2000000000, kTwo) + "EndFontMetrics\n", 0},
        {"empty file", "", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Parse(c.text).ok, c.ok) << c.what;
}

TEST(AfmParser, WeightFamilyAndDefaults) {
    struct Case {
        std::string lines;
        int stemV, kind;
        const char* scheme;
    };
    const Case cases[] = {
        {"Weight Bold\nStdVW 120\n", 120, 0, "FontSpecific"},
        {"Weight Light\n", 71, 0, "FontSpecific"},
        {"Weight Medium\n", 109, 0, "FontSpecific"},
        {"FamilyName Minion MM\n", 109, 3, "FontSpecific"},
        {"FamilyName  MM\n", 109, 0, "FontSpecific"},
        {"EncodingScheme FontSpecific\nWeight Black\n", 241, 0, "FontSpecific"},
    };
    for (const Case& c : cases) {
        ParseResult r = Parse("StartFontMetrics 4.1\nFontName X\n" + c.lines + "EndFontMetrics\n");
        ASSERT_EQ(r.ok, 1) << c.lines;
        EXPECT_EQ(r.row.stemV, c.stemV) << c.lines;
        EXPECT_EQ(r.row.kind, c.kind) << c.lines;
        EXPECT_EQ(r.row.encodingScheme, c.scheme) << c.lines;
    }
}

TEST(AfmParser, WidthsFollowTheEncodingOrTheCodes) {
    ParseResult noSpace =
        Parse(kHeader + Metrics(1, "C 65 ; WX 610 ; N A ;\n") + "EndFontMetrics\n");
    ASSERT_EQ(noSpace.ok, 1);
    AfmApplyWidths(&noSpace.row, PdfBuiltinEncoding(0));
    EXPECT_EQ(noSpace.row.widths['A'], 610);
    EXPECT_EQ(noSpace.row.widths['B'], 250);
    EXPECT_EQ(noSpace.row.widths[0], 250);

    // In ebcdic "A" is code 193; with the font's own codes it is 65.
    ParseResult r = Parse(kHeader + Metrics(2, kTwo) + "EndFontMetrics\n");
    ASSERT_EQ(r.ok, 1);
    AfmApplyWidths(&r.row, PdfBuiltinEncoding(2));
    EXPECT_EQ(r.row.widths[193], 610);
    EXPECT_EQ(r.row.widths[65], 300);  // ebcdic 65 is "space"
    EXPECT_EQ(r.row.widths['B'], 300);
    AfmApplyWidths(&r.row, nullptr);
    EXPECT_EQ(r.row.widths[65], 610);
    EXPECT_EQ(r.row.widths[193], 300);
}

TEST(AfmParser, FlagRule) {
    struct Case {
        const char* name;
        const char* scheme;
        float italic;
        int fixed, stemV, flags;
    };
    for (Case c : {Case{"Foo-BoldSC", "AdobeStandardEncoding", 0, 0, 80, 0x60020},
                   Case{"Foo", "FontSpecific", 0, 0, 136, 0x40004},
                   Case{"FooCaps-Italic", "AdobeStandardEncoding", -9, 1, 80, 0x20061}}) {
        PdfFontRecord row;
        row.name = c.name;
        row.encodingScheme = c.scheme;
        row.italicAngle = c.italic;
        row.fixedPitch = c.fixed;
        row.stemV = c.stemV;
        PdfSetFontFlags(nullptr, &row);
        EXPECT_EQ(row.flags, c.flags) << c.name;
    }
}

TEST(AfmLoader, LoadsAFileIntoARowWithItsEncoding) {
    ScratchDir dir;
    WriteFile(dir / "t.afm", kHeader + Metrics(2, kTwo) + "EndFontMetrics\n");
    WriteFile(dir / "bad.afm", kHeader);
    PdfDocumentPtr owner(PdfCreateDocument(nullptr));
    PdfDocument* doc = owner.get();
    ASSERT_NE(doc, nullptr);
    PdfFontRecord row;
    EXPECT_EQ(PdfLoadAfmFont(doc, &row, "Other", 0, (dir / "t.afm").c_str()), 1);
    EXPECT_EQ(row.name, "Test-Bold");  // the file's own name, with a warning
    EXPECT_EQ(doc->diagnostics.lastClass, kPdfErrWarning);
    EXPECT_EQ(row.encodingIndex, 0);
    EXPECT_EQ(row.widths['A'], 610);
    EXPECT_EQ(row.flags, 0x40060);
    PdfFontRecord bad;
    EXPECT_EQ(PdfLoadAfmFont(doc, &bad, "Test-Bold", 0, (dir / "bad.afm").c_str()), 0);
    EXPECT_EQ(doc->diagnostics.lastClass, kPdfErrState);
    EXPECT_EQ(PdfLoadAfmFont(doc, &bad, "Test-Bold", 0, (dir / "missing.afm").c_str()), 0);
}

TEST(AfmParser, NumbersNoFontHasSpoilTheFile) {
    // Each would be written truncated to an int: beyond the int range (or no
    // number at all) the conversion is undefined.
    const char* cases[] = {
        "FontBBox -10 -20 1e30 800\n", "ItalicAngle -1e40\n",    "ItalicAngle nan\n",
        "ItalicAngle inf\n",           "Ascender 99999999999\n", "CapHeight -3000000000\n",
    };
    for (const char* line : cases) {
        ParseResult r = Parse("StartFontMetrics 4.1\nFontName T\n" + std::string(line) +
                              Metrics(2, kTwo) + "EndFontMetrics\n");
        EXPECT_EQ(r.ok, 0) << line;
    }
    // Large but whole values still read.
    ParseResult r = Parse("StartFontMetrics 4.1\nFontName T\nFontBBox -2000 -1000 30000 2e9\n" +
                          Metrics(2, kTwo) + "EndFontMetrics\n");
    ASSERT_EQ(r.ok, 1);
    EXPECT_FLOAT_EQ(r.row.fontBBox[3], 2e9f);
}

// A program that takes its locale from the desktop (the dialog program does) may
// write decimals with a comma; the metrics file's "-11.5" still reads as itself.
TEST(AfmParser, DecimalsReadTheSameUnderALocaleWithADecimalComma) {
    const char* const old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string kept = old ? old : "C";
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr) << "locales-all is missing";
    ParseResult r = Parse(kHeader + Metrics(2, kTwo) + "EndFontMetrics\n");
    std::setlocale(LC_NUMERIC, kept.c_str());
    ASSERT_EQ(r.ok, 1);
    EXPECT_FLOAT_EQ(r.row.italicAngle, -11.5f);
    EXPECT_EQ(r.row.afmMetrics.size(), 2u);
}

TEST(AfmParser, AFaultSaysItsLineAndItsCause) {
    const std::string start = "StartFontMetrics 4.1\nFontName T\n";  // lines 1 and 2
    auto metrics = [&](const std::string& second) {
        return start + "StartCharMetrics 2\nC 32 ; WX 250 ; N space ;\r\n" + second +
               "\nEndCharMetrics\nEndFontMetrics\n";
    };
    struct Case {
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {metrics("C 65 ; WX 600 ; N A ; B 1e300 -1e300 nan inf ;"),
         "line 5: number out of range: 1e300"},
        {metrics("C 65 ; WX 600 ; N A ; B 0 -1e300 0 0 ;"), "line 5: number out of range: -1e300"},
        {metrics("C 65 ; WX 600 ; N A ; B 0 0 nan 0 ;"), "line 5: number out of range: nan"},
        {metrics("C 65 ; WX 600 ; N A ; B 0 0 0 inf ;"), "line 5: number out of range: inf"},
        {metrics("C 65 ; WX 6O0 ; N A ;"), "line 5: not a number: 6O0"},
        {metrics("C 65 ; WY 3 ;"), "line 5: unknown key in a character metric: WY"},
        {metrics("C 65 ; WX 600 ;\nC 66 ; WX 1 ;"),
         "line 6: more character metrics than StartCharMetrics counts (2)"},
        {start + "StartCharMetrics 3\nC 32 ; WX 1 ;\nEndCharMetrics\nEndFontMetrics\n",
         "line 5: 1 character metrics where StartCharMetrics counts 3"},
        {start + "Ascender 99999999999\nEndFontMetrics\n",
         "line 3: number out of range: 99999999999"},
        {start + "Comment a comment\nItalicAngle\n-1e40\nEndFontMetrics\n",
         "line 5: number out of range: -1e40"},
        {"StartFontMetrics 4.1\rFontName T\rCapHeight x\rEndFontMetrics\r",
         "line 3: not a number: x"},
        {start + "StartCharMetrics 2000000000\n",
         "line 3: character metric count out of range: 2000000000"},
        {start + "StartCharMetrics 1\nC 32 ; WX 1 ;\n",
         "line 5: the file ends before EndCharMetrics"},
        {start, "line 3: the file ends before EndFontMetrics"},
    };
    for (const Case& c : cases) {
        tess::platform::CFile f(std::tmpfile());
        std::fwrite(c.text.data(), 1, c.text.size(), f.get());
        std::rewind(f.get());
        PdfFontRecord row;
        std::string error;
        EXPECT_EQ(AfmParseFile(nullptr, f.get(), &row, &error), 0) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}
