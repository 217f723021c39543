#include "engine/transition.h"

#include <cmath>

#include "engine/document.h"

using namespace tess::engine;

namespace {

constexpr const char* kStyleNames[] = {nullptr, "Split",    "Blinds",  "Box",
                                       "Wipe",  "Dissolve", "Glitter", "R"};

}  // namespace

void PdfSetDuration(PdfDocument* document, float seconds) {
    if (!PdfIsValid(document)) return;
    // An infinite duration cannot be written as a number.
    if (!std::isfinite(seconds)) {
        PdfErrorHook(document, kPdfErrArgument,
                     "page duration refused: not a finite number of seconds");
        return;
    }
    document->transition.duration = seconds;
}

void PdfWriteTransition(PdfDocument* document) {
    if (!PdfIsValid(document)) return;
    const int style = document->transition.style;
    if (style <= kPdfTransNone || style > kPdfTransReplace) return;
    PdfPrintf(document, "/Trans <</S/%s>> ", kStyleNames[style]);
}

void PdfClearTransition(PdfDocument* document) {
    document->transition = PdfTransition{};
}
