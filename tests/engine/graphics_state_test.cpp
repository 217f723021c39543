#include <gtest/gtest.h>

#include <string>

#include "engine/document.h"
#include "engine/path.h"
#include "state_fixture.h"
#include "state_support.h"

using namespace tess::engine;

namespace tess::test {
namespace {

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(GraphicsState, SettersWriteOnlyWhatChanges) {
    OnePage p("gstate-setters");
    PdfDocument* d = p.doc;
    PdfSetLineWidth(d, 2);
    PdfSetLineWidth(d, 2);
    PdfSetLineWidth(d, 0);  // not a width
    PdfSetLineCap(d, 3);    // outside 0-2
    PdfSetLineCap(d, -1);
    PdfSetLineCap(d, 1);
    PdfSetLineJoin(d, 2);
    PdfSetMiterLimit(d, 10);  // the default
    PdfSetMiterLimit(d, 0.5f);
    PdfSetMiterLimit(d, 4);
    PdfSetFlat(d, 150);
    PdfSetFlat(d, 1);  // the first flatness of a page is always written
    PdfSetFlat(d, 1);
    PdfSetDash(d, 0, 0);  // already solid
    PdfSetDash(d, 3, 3);
    PdfSetDash(d, -1, 2);
    PdfSetDash(d, 0, 0);
    PdfSetDash(d, 0, 0);
    EXPECT_EQ(PdfCurrentGState(d).lineCap, 1);
    ASSERT_TRUE(p.End());
    EXPECT_EQ(PageContent(p.path), "2 w 1 J 2 j 4 M 1 i [3 3] 0 d [] 0 d ");
}

// Line state may change inside a text object; only save, restore and the
// matrix close it.
TEST(GraphicsState, LineSettersKeepTheTextObjectOpen) {
    OnePage p("gstate-in-text");
    PdfDocument* d = p.doc;
    PdfSetTextPos(d, 10, 10);
    PdfSetLineWidth(d, 2);
    PdfSetLineCap(d, 1);
    PdfSetLineJoin(d, 1);
    PdfSetMiterLimit(d, 3);
    PdfSetFlat(d, 2);
    PdfSetDash(d, 1, 1);
    PdfSetDash(d, 0, 0);
    EXPECT_EQ(d->text.inTextObject, 1);
    PdfSetTextPos(d, 20, 20);
    PdfTranslate(d, 5, 5);
    EXPECT_EQ(d->text.inTextObject, 0);
    ASSERT_TRUE(p.End());
    EXPECT_EQ(PageContent(p.path),
              "BT 1 0 0 1 10 10 Tm 2 w 1 J 1 j 3 M 2 i [1 1] 0 d [] 0 d 1 0 0 1 20 20 Tm ET "
              "1 0 0 1 5 5 cm ");
}

TEST(GraphicsState, MatrixOperatorsTrackTheCtm) {
    OnePage p("gstate-matrix");
    PdfDocument* d = p.doc;
    const float identity[6] = {1, 0, 0, 1, 0, 0};
    EXPECT_EQ(PdfConcat(d, identity), 1);
    PdfTranslate(d, 0, 0);
    PdfScale(d, 1, 1);
    PdfRotate(d, 0);
    PdfTranslate(d, 10, 20);
    PdfScale(d, 2, 3);
    PdfRotate(d, 90);
    const auto& ctm = PdfCurrentGState(d).ctm;
    // rotate x scale x translate: x' = -3y + 10, y' = 2x + 20.
    EXPECT_NEAR(ctm[0], 0, 1e-6);
    EXPECT_NEAR(ctm[1], 3, 1e-6);
    EXPECT_NEAR(ctm[2], -2, 1e-6);
    EXPECT_NEAR(ctm[3], 0, 1e-6);
    EXPECT_FLOAT_EQ(ctm[4], 10);
    EXPECT_FLOAT_EQ(ctm[5], 20);
    ASSERT_TRUE(p.End());
    EXPECT_EQ(PageContent(p.path), "1 0 0 1 10 20 cm 2 0 0 3 0 0 cm 0 1 -1 0 0 0 cm ");
}

TEST(GraphicsState, SaveAndRestoreCoverGraphicsTextAndColour) {
    OnePage p("gstate-levels");
    PdfDocument* d = p.doc;
    PdfSetLineWidth(d, 2);
    PdfSetColor(d, "stroke", "rgb", 1, 0, 0, 0);
    PdfSetTextPos(d, 72, 700);
    PdfSave(d);
    PdfSetLineWidth(d, 3);
    PdfSetColor(d, "stroke", "rgb", 0, 0, 1, 0);
    PdfSetTextPos(d, 10, 10);
    PdfTranslate(d, 5, 5);
    EXPECT_EQ(PdfRestore(d), 0);
    // Back on level 0: its width, colour, text position and matrix are current.
    EXPECT_EQ(PdfCurrentGState(d).lineWidth, 2);
    EXPECT_EQ(PdfCurrentGState(d).ctm[4], 0);
    EXPECT_EQ(PdfCurrentTextState(d).textMatrix[4], 72);
    PdfSetColor(d, "stroke", "rgb", 1, 0, 0, 0);  // unchanged: nothing
    PdfSetLineWidth(d, 3);                        // changed again: written
    ASSERT_TRUE(p.End());
    EXPECT_EQ(PageContent(p.path),
              "2 w 1 0 0 RG BT 1 0 0 1 72 700 Tm ET q 3 w 0 0 1 RG BT 1 0 0 1 10 10 Tm ET "
              "1 0 0 1 5 5 cm Q 3 w ");
}

TEST(GraphicsState, TenLevelsAndNoMore) {
    OnePage p("gstate-ten-levels");
    PdfDocument* d = p.doc;
    for (int i = 0; i < 12; ++i) PdfSave(d);
    EXPECT_EQ(d->graphics.level, 9);
    for (int i = 0; i < 12; ++i) PdfRestore(d);
    EXPECT_EQ(d->graphics.level, 0);
    ASSERT_TRUE(p.End());
    const std::string content = PageContent(p.path);
    EXPECT_EQ(Count(content, "q "), 9u);
    EXPECT_EQ(Count(content, "Q "), 9u);
}

TEST(GraphicsState, ClosingThePageRestoresOpenLevels) {
    OnePage p("gstate-unbalanced");
    PdfDocument* d = p.doc;
    PdfSave(d);
    PdfSetLineWidth(d, 3);
    PdfSave(d);
    PdfSetTextPos(d, 10, 10);
    ASSERT_EQ(PdfEndPage(d), 1);
    EXPECT_EQ(d->graphics.level, 0);
    ASSERT_TRUE(p.End());
    EXPECT_EQ(PageContent(p.path), "q 3 w q BT 1 0 0 1 10 10 Tm ET Q Q ");
}

TEST(GraphicsState, OperatorsOutsideAPageAreRefused) {
    OnePage p("gstate-off-page");
    PdfDocument* d = p.doc;
    ASSERT_EQ(PdfEndPage(d), 1);
    const int64_t before = p.Position();
    const int errors = d->diagnostics.scopeErrors;
    const float m[6] = {2, 0, 0, 2, 0, 0};
    PdfSave(d);
    PdfRestore(d);
    PdfConcat(d, m);
    PdfSetLineWidth(d, 5);
    PdfSetDash(d, 1, 1);
    PdfMoveTo(d, 1, 1);
    PdfLineTo(d, 2, 2);
    PdfStroke(d);
    PdfSetTextPos(d, 1, 1);
    EXPECT_EQ(p.Position(), before);
    EXPECT_GE(d->diagnostics.scopeErrors, errors + 9);
    EXPECT_EQ(PdfCurrentScope(d), kPdfScopeDocument);
    ASSERT_TRUE(p.End());
}

TEST(GraphicsState, ResetWritesOnlyWhatDiffersFromTheDefaults) {
    OnePage p("gstate-reset");
    PdfDocument* d = p.doc;
    PdfResetGState(d);  // everything at its default: nothing
    PdfSetLineWidth(d, 3);
    PdfSetDash(d, 2, 1);
    PdfSetFlat(d, 5);
    PdfSetColor(d, "fill", "rgb", 1, 0, 0, 0);
    PdfResetGState(d);
    PdfResetGState(d);
    ASSERT_TRUE(p.End());
    EXPECT_EQ(PageContent(p.path), "3 w [2 1] 0 d 5 i 1 0 0 rg 0 g 1 w [] 0 d 1 i ");
}

TEST(Path, LineIsWrittenAndDrawn) {
    OnePage p("path-line");
    PdfDocument* d = p.doc;
    PdfSetLineWidth(d, 4);
    PdfMoveTo(d, 10, 100);
    EXPECT_EQ(PdfCurrentScope(d), kPdfScopePath);
    EXPECT_EQ(d->page.contentState, PdfContentState::kPath);
    PdfLineTo(d, 190.5f, 100);
    EXPECT_FLOAT_EQ(PdfCurrentGState(d).currentX, 190.5f);
    PdfStroke(d);
    EXPECT_EQ(PdfCurrentScope(d), kPdfScopePage);
    EXPECT_EQ(PdfCurrentGState(d).currentX, 0);
    ASSERT_TRUE(p.End());
    EXPECT_EQ(PageContent(p.path), "4 w 10 100 m 190.5 100 l S ");
    const GrayImage img = RenderGray(p.path, 200, 200);
    ASSERT_EQ(img.width, 200);
    EXPECT_LT(img.at(100, 100), 60);  // on the line (y 100 from the bottom)
    EXPECT_GT(img.at(100, 90), 200);
    EXPECT_GT(img.at(5, 100), 200);  // before its start
}

TEST(Path, LineWithoutCurrentPointIsRefused) {
    OnePage p("path-no-point");
    PdfDocument* d = p.doc;
    PdfLineTo(d, 50, 50);
    PdfStroke(d);
    EXPECT_EQ(PdfCurrentScope(d), kPdfScopePage);
    ASSERT_TRUE(p.End());
    EXPECT_EQ(PageContent(p.path), "");
}

TEST(Path, StateAndTextOperatorsWaitForThePathToEnd) {
    OnePage p("path-scope");
    PdfDocument* d = p.doc;
    PdfSetTextPos(d, 20, 30);  // opens a text object, which the path closes
    PdfMoveTo(d, 10, 10);
    PdfMoveTo(d, 20, 20);  // a second subpath in the same path
    PdfSetLineWidth(d, 7);
    PdfSave(d);
    PdfSetColor(d, "stroke", "rgb", 1, 0, 0, 0);
    PdfSetTextPos(d, 5, 5);
    PdfLineTo(d, 30, 20);
    PdfStroke(d);
    PdfSetTextPos(d, 40, 50);  // accepted again after the stroke
    ASSERT_TRUE(p.End());
    EXPECT_EQ(PageContent(p.path),
              "BT 1 0 0 1 20 30 Tm ET 10 10 m 20 20 m 30 20 l S BT 1 0 0 1 40 50 Tm ET ");
}

TEST(Path, ClosingThePageEndsAnOpenPath) {
    OnePage p("path-open-at-close");
    PdfDocument* d = p.doc;
    PdfMoveTo(d, 10, 10);
    PdfLineTo(d, 20, 20);
    EXPECT_EQ(PdfEndPage(d), 1);
    EXPECT_EQ(PdfCurrentScope(d), kPdfScopeDocument);
    EXPECT_EQ(d->scopeDepth, 0);
    ASSERT_TRUE(p.End());
    EXPECT_EQ(PageContent(p.path), "10 10 m 20 20 l n ");
}

TEST(TextObject, PositionAndTextStateOperators) {
    OnePage p("text-object");
    PdfDocument* d = p.doc;
    PdfSetTextPos(d, 72, 700);
    PdfSetTextPos(d, 80, 690);  // same text object, new matrix
    PdfSetCharSpacing(d, 2);    // written by the next show
    PdfSetCharSpacing(d, 0);    // a return to 0 is written at once
    PdfSetWordSpacing(d, 0);
    PdfSetHorizScaling(d, 100);  // unchanged
    PdfSetHorizScaling(d, 50);
    PdfSetTextRendering(d, 9);  // not a mode
    PdfSetTextRendering(d, 7);
    PdfSetTextRise(d, 3);
    PdfSetTextRise(d, 3);
    EXPECT_EQ(d->page.procSet & 8, 8);
    PdfSave(d);  // ends the text object
    PdfRestore(d);
    ASSERT_TRUE(p.End());
    EXPECT_EQ(PageContent(p.path),
              "BT 1 0 0 1 72 700 Tm 1 0 0 1 80 690 Tm 0 Tc 0 Tw 50 Tz 7 Tr 3 Ts ET q Q ");
}

}  // namespace
}  // namespace tess::test
