#include "engine/path.h"

#include "engine/document.h"

using namespace tess::engine;

namespace {

bool InPath(const PdfDocument* document) {
    return PdfCurrentScope(document) == kPdfScopePath;
}

}  // namespace

void PdfEnterPathScope(PdfDocument* document) {
    if (InPath(document)) return;
    PdfEndText(document);
    if (!PdfPushScope(document, kPdfScopePath)) return;
    document->page.contentState = PdfContentState::kPath;
}

void PdfLeavePathScope(PdfDocument* document) {
    document->page.contentState = PdfContentState::kStream;
    PdfPopScope(document);
    PdfGState& g = PdfCurrentGState(document);
    g.currentX = g.currentY = 0;
    g.hasCurrentPoint = false;
}

void PdfMoveTo(PdfDocument* document, float x, float y) try {
    if (!PdfIsValid(document)) return;
    if (!InPath(document)) {
        if (!PdfContentOpen(document)) return;
        PdfEnterPathScope(document);
        if (!InPath(document)) return;
    }
    PdfGState& g = PdfCurrentGState(document);
    g.currentX = g.pathStartX = x;
    g.currentY = g.pathStartY = y;
    g.hasCurrentPoint = true;
    PdfPrintf(document, "%f %f m ", double{x}, double{y});
} catch (...) {
    PdfThrown(document);
}

void PdfLineTo(PdfDocument* document, float x, float y) try {
    if (!PdfIsValid(document)) return;
    // A segment needs a current point: "l" before "m" is no valid path.
    if (!PdfCheckScope(document, kPdfScopePath) || !PdfCurrentGState(document).hasCurrentPoint)
        return;
    PdfPrintf(document, "%f %f l ", double{x}, double{y});
    PdfGState& g = PdfCurrentGState(document);
    g.currentX = x, g.currentY = y;
} catch (...) {
    PdfThrown(document);
}

void PdfStroke(PdfDocument* document) try {
    if (!PdfIsValid(document) || !PdfCheckScope(document, kPdfScopePath)) return;
    PdfWriteString(document, "S ");
    PdfLeavePathScope(document);
} catch (...) {
    PdfThrown(document);
}

namespace tess::engine {

void PdfEndOpenPath(PdfDocument* document) {
    if (!PdfIsValid(document) || !InPath(document)) return;
    PdfWriteString(document, "n ");
    PdfLeavePathScope(document);
}

}  // namespace tess::engine
