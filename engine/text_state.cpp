#include "engine/text_state.h"

#include <cmath>

#include "engine/document.h"

using namespace tess::engine;

namespace {

enum class Where { kOffPage, kOnPage, kRefused };

// Text-state setters store their value while no page is open and write it on a
// page; inside a path no text operator may appear, so they are refused there.
Where SetterScope(PdfDocument* document) {
    const int scope = PdfCurrentScope(document);
    if (scope == kPdfScopeObject || scope == kPdfScopeDocument) return Where::kOffPage;
    return PdfContentOpen(document) ? Where::kOnPage : Where::kRefused;
}

// NaN and infinity cannot be written as numbers (they would come out as 0 and
// differ from the tracked value); such a value is reported and ignored.
bool Finite(PdfDocument* document, float value) {
    if (std::isfinite(value)) return true;
    PdfErrorHook(document, kPdfErrArgument, "text setting ignored: value is not a finite number");
    return false;
}

}  // namespace

namespace tess::engine {

PdfTextState& PdfCurrentTextState(PdfDocument* document) {
    return document->text.levels[document->graphics.level];
}

}  // namespace tess::engine

void PdfBeginText(PdfDocument* document, int withMatrix) {
    if (!PdfIsValid(document) || !PdfContentOpen(document)) return;
    if (!document->text.inTextObject) {
        document->page.procSet |= 8;
        document->text.inTextObject = 1;
        document->text.paramsWritten = 0;
        document->text.writtenLineX = document->text.writtenLineY = 0;
        PdfWriteString(document, "BT ");
        PdfGState& g = PdfCurrentGState(document);
        g.currentX = g.currentY = 0;
    }
    if (withMatrix) {
        const auto& m = PdfCurrentTextState(document).textMatrix;
        PdfPrintf(document, "%f %f %f %f %f %f Tm ", double{m[0]}, double{m[1]}, double{m[2]},
                  double{m[3]}, double{m[4]}, double{m[5]});
        document->text.writtenLineX = m[4];
        document->text.writtenLineY = m[5];
    }
}

void PdfEndText(PdfDocument* document) {
    if (!PdfIsValid(document) || !document->text.inTextObject) return;
    PdfWriteString(document, "ET ");
    document->text.inTextObject = 0;
}

void PdfSetTextPos(PdfDocument* document, float x, float y) try {
    if (!PdfIsValid(document) || !Finite(document, x) || !Finite(document, y) ||
        !PdfContentOpen(document))
        return;
    PdfTextState& t = PdfCurrentTextState(document);
    t.textMatrix[4] = x, t.textMatrix[5] = y;
    t.lineStartX = x, t.lineStartY = y;
    PdfBeginText(document, 1);
} catch (...) {
    PdfThrown(document);
}

void PdfResetTextState(PdfDocument* document) {
    if (!PdfIsValid(document)) return;
    PdfCurrentTextState(document) = PdfTextState{};
    PdfTextStateGroup& g = document->text;
    g.paramsWritten = 0;
    g.underline = g.overline = g.strikeout = 0;
}

void PdfSetCharSpacing(PdfDocument* document, float value) {
    if (!PdfIsValid(document) || !Finite(document, value)) return;
    const Where where = SetterScope(document);
    if (where == Where::kRefused) return;
    // A show writes "Tc" only when it is not 0, so a return to 0 is written now.
    if (where == Where::kOnPage && value == 0) {
        PdfBeginText(document, 0);
        PdfPrintf(document, "%f Tc ", double{value});
    }
    PdfCurrentTextState(document).charSpacing = value;
    document->text.paramsWritten = 0;
}

void PdfSetWordSpacing(PdfDocument* document, float value) {
    if (!PdfIsValid(document) || !Finite(document, value)) return;
    const Where where = SetterScope(document);
    if (where == Where::kRefused) return;
    if (where == Where::kOnPage && value == 0) {
        PdfBeginText(document, 0);
        PdfPrintf(document, "%f Tw ", double{value});
    }
    PdfCurrentTextState(document).wordSpacing = value;
    document->text.paramsWritten = 0;
}

void PdfSetHorizScaling(PdfDocument* document, float percent) {
    if (!PdfIsValid(document) || !Finite(document, percent)) return;
    if (percent == 0)
        PdfErrorHook(document, kPdfErrArgument, "horizontal scaling of 0%% makes text invisible");
    const Where where = SetterScope(document);
    if (where == Where::kRefused) return;
    PdfTextState& t = PdfCurrentTextState(document);
    if (where == Where::kOnPage && percent != t.horizScaling * 100) {
        PdfBeginText(document, 0);
        PdfPrintf(document, "%f Tz ", double{percent});
    }
    t.horizScaling = percent / 100;
}

void PdfSetLeading(PdfDocument* document, float value) {
    if (!PdfIsValid(document) || !Finite(document, value)) return;
    PdfTextState& t = PdfCurrentTextState(document);
    if (t.leading == value) return;
    t.leading = value;
    document->text.paramsWritten = 0;
}

void PdfSetTextRendering(PdfDocument* document, int mode) {
    if (!PdfIsValid(document)) return;
    if (mode < 0 || mode > 7) {
        PdfErrorHook(document, kPdfErrArgument, "text rendering mode %d refused: 0 to 7", mode);
        return;
    }
    const Where where = SetterScope(document);
    if (where == Where::kRefused) return;
    PdfTextState& t = PdfCurrentTextState(document);
    if (t.renderMode == mode) return;
    if (where == Where::kOnPage) {
        PdfBeginText(document, 0);
        PdfPrintf(document, "%d Tr ", mode);
    }
    t.renderMode = mode;
}

void PdfSetTextRise(PdfDocument* document, float value) {
    if (!PdfIsValid(document) || !Finite(document, value)) return;
    const Where where = SetterScope(document);
    if (where == Where::kRefused) return;
    PdfTextState& t = PdfCurrentTextState(document);
    if (where == Where::kOnPage && t.rise != value) {
        PdfBeginText(document, 0);
        PdfPrintf(document, "%f Ts ", double{value});
    }
    t.rise = value;
}
