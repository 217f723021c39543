// Text on pages: what the operators write, how text is measured, and the page as
// outside tools read it.
#include <gtest/gtest.h>

#include <string>

#include "engine/document.h"
#include "fonts/font_layer.h"
#include "state_fixture.h"
#include "state_support.h"
#include "support/run_command.h"

using namespace tess::engine;

namespace tess::test {
namespace {

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A font row with round widths: 500 for letters, 250 for the blank.
int RoundFont(PdfDocument* d) {
    PdfFontRecord row;
    PdfLoadCoreFont(d, &row, "Helvetica", 0);
    row.name = "Round";
    row.widths.fill(500);
    row.widths[' '] = 250;
    row.objectNumber = PdfAllocObjectNumber(d);
    d->fonts.rows.push_back(row);
    return static_cast<int>(d->fonts.rows.size()) - 1;
}

TEST(TextShow, FontPositionAndShowInOrder) {
    OnePage p("text-order");
    const int f = PdfFindFont(p.doc, "Helvetica", "host", 0);
    PdfSetFont(p.doc, f, 12);
    PdfSetTextPos(p.doc, 72, 100);
    PdfShow(p.doc, "a(b)");
    PdfShow(p.doc, "c");
    PdfSetFont(p.doc, f, 12);  // unchanged: nothing written
    PdfShow(p.doc, "d");
    ASSERT_TRUE(p.End());
    EXPECT_EQ(PageContent(p.path),
              "BT /F0 12 Tf 1 0 0 1 72 100 Tm 12 TL (a\\(b\\))Tj (c)Tj (d)Tj ET ");
}

TEST(TextShow, SpacingIsWrittenWhenItMatters) {
    OnePage p("text-spacing");
    const int f = PdfFindFont(p.doc, "Helvetica", "host", 0);
    PdfSetFont(p.doc, f, 10);
    PdfSetTextPos(p.doc, 10, 100);
    PdfSetWordSpacing(p.doc, 2);  // written with the next show
    PdfShow(p.doc, "a");
    PdfSetWordSpacing(p.doc, 0);  // written at once
    PdfSetTextRendering(p.doc, 7);
    PdfShow(p.doc, "b");
    PdfShow(p.doc, "c");
    ASSERT_TRUE(p.End());
    EXPECT_EQ(PageContent(p.path),
              "BT /F0 10 Tf 1 0 0 1 10 100 Tm 10 TL 2 Tw (a)Tj 0 Tw 7 Tr 10 TL (b)Tj ET "
              "BT 1 0 0 1 21.12 100 Tm 10 TL (c)Tj ET ");
}

TEST(TextShow, MeasuresWithSpacingAndScalingOnce) {
    OnePage p("text-measure");
    const int f = RoundFont(p.doc);
    PdfSetCharSpacing(p.doc, 1);
    PdfSetWordSpacing(p.doc, 2);
    EXPECT_FLOAT_EQ(PdfStringWidth(p.doc, "a b", f, 10), 17.5f);
    PdfSetHorizScaling(p.doc, 50);
    EXPECT_FLOAT_EQ(PdfStringWidth(p.doc, "a b", f, 10), 8.75f);
    EXPECT_EQ(PdfStringWidth(p.doc, "", f, 10), 0);
    EXPECT_EQ(PdfStringWidth(p.doc, "a", f + 1, 10), 0);
    PdfSetHorizScaling(p.doc, 100);
    PdfSetCharSpacing(p.doc, 0);
    PdfSetWordSpacing(p.doc, 0);
    PdfSetFont(p.doc, f, 10);
    PdfSetTextPos(p.doc, 10, 100);
    PdfShow(p.doc, "ab");
    EXPECT_FLOAT_EQ(PdfGetValue(p.doc, "textx", 0), 20);
    ASSERT_TRUE(p.End());
}

TEST(TextShow, NoUsableFontWritesNothing) {
    OnePage p("text-no-font");
    const int f = PdfFindFont(p.doc, "Helvetica", "host", 0);
    PdfSetTextPos(p.doc, 10, 100);
    PdfShow(p.doc, "lost");
    PdfContinueText(p.doc, "lost");
    PdfSetFont(p.doc, f + 5, 12);  // outside the table
    PdfShow(p.doc, "lost");
    EXPECT_EQ(PdfCurrentTextState(p.doc).font, -1);
    EXPECT_EQ(p.doc->fonts.rows[static_cast<size_t>(f)].usedOnPage, 0);
    ASSERT_TRUE(p.End());
    const std::string content = PageContent(p.path);
    EXPECT_EQ(content.find("Tj"), std::string::npos) << content;
    EXPECT_EQ(content.find("lost"), std::string::npos) << content;
}

TEST(TextShow, NextLinesStartAtTheLineStart) {
    OnePage p("text-lines");
    const int f = RoundFont(p.doc);
    PdfSetFont(p.doc, f, 12);
    PdfSetTextPos(p.doc, 72, 100);
    PdfShow(p.doc, "one");
    PdfContinueText(p.doc, "two");
    EXPECT_FLOAT_EQ(PdfGetValue(p.doc, "texty", 0), 88);
    PdfContinueText(p.doc, "");
    // A decorated show opens a text object in mid-line; the next line must still
    // start at x 72.
    PdfSetValue(p.doc, "underline", 1);
    PdfShow(p.doc, "x");
    PdfContinueText(p.doc, "four");
    EXPECT_FLOAT_EQ(PdfGetValue(p.doc, "textx", 0), 72 + 24);
    EXPECT_FLOAT_EQ(PdfGetValue(p.doc, "texty", 0), 64);
    ASSERT_TRUE(p.End());
    const std::string content = PageContent(p.path);
    EXPECT_NE(content.find("(one)Tj (two)'\n()'\n"), std::string::npos) << content;
    EXPECT_NE(content.find("1 0 0 1 72 64 Tm 12 TL (four)Tj"), std::string::npos) << content;
    // pdftotext reads the lines where they were meant to be.
    CommandResult r = RunCommand({"pdftotext", "-bbox", p.path, "-"});
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("xMin=\"72.000000\" yMin=\"127"), std::string::npos) << r.out;  // "four"
}

TEST(TextShow, DecorationsAreStrokedLinesOneTextWide) {
    OnePage p("text-decorations");
    const int f = RoundFont(p.doc);
    PdfSetValue(p.doc, "underline", 1);
    PdfSetValue(p.doc, "strikeout", 1);
    PdfSetFont(p.doc, f, 10);
    PdfSetTextPos(p.doc, 20, 100);
    PdfShow(p.doc, "ab");
    ASSERT_TRUE(p.End());
    const std::string content = PageContent(p.path);
    // Underline at y + p*s/1000 = 99, strike-out at y + s*a/2000 + that = 102.59,
    // each 10 points long and 0.5 thick, before the text.
    EXPECT_NE(
        content.find("ET q 0.5 w 20 99 m 30 99 l S Q q 0.5 w 20 102.59 m 30 102.59 l S Q BT "),
        std::string::npos)
        << content;
    EXPECT_EQ(Count(content, "Tj"), 1u);
}

// A line shown whole and the same line shown in pieces placed by their measured
// widths render alike.
TEST(TextShow, WholeAndMeasuredPiecesRenderAlike) {
    const std::string path = TestPdfPath("text-pieces");
    PdfDocument* d = PdfCreateDocument(path.c_str());
    ASSERT_NE(d, nullptr);
    const char* pieces[] = {"Wave", "fly ", "AV", "To ", "\xE9t\xE9"};
    for (int page = 0; page < 2; ++page) {
        PdfBeginPage(d, 300, 60);
        const int f = PdfFindFont(d, "Times-Italic", "host", 0);
        PdfSetFont(d, f, 20);
        if (page == 0) {
            PdfSetTextPos(d, 10, 20);
            PdfShow(d, "Wavefly AVTo \xE9t\xE9");
        } else {
            float x = 10;
            for (const char* piece : pieces) {
                PdfSetTextPos(d, x, 20);
                PdfShow(d, piece);
                x += PdfStringWidth(d, piece, f, 20);
            }
        }
        PdfEndPage(d);
    }
    ASSERT_EQ(PdfEndDocument(d), 1);
    ASSERT_TRUE(PdfIsClean(path));
    const GrayImage whole = RenderGray(path, 600, 120, 1);
    const GrayImage split = RenderGray(path, 600, 120, 2);
    ASSERT_EQ(whole.pixels.size(), split.pixels.size());
    size_t ink = 0, differ = 0;
    for (size_t i = 0; i < whole.pixels.size(); ++i) {
        ink += whole.pixels[i] < 128;
        differ += whole.pixels[i] != split.pixels[i];
    }
    EXPECT_GT(ink, 500u);
    EXPECT_EQ(differ, 0u);
}

}  // namespace
}  // namespace tess::test
