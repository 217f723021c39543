#include "api/engine_fields.h"

#include "engine/document.h"

namespace tess::api {

void EngineSetViewerOptions(PdfDocument* pdf, int pageMode, int openAction, int preferences,
                            int openPage) {
    if (!PdfIsValid(pdf)) return;
    if (pageMode > 0) pdf->catalog.pageMode = pageMode;
    if (openAction > 0) pdf->catalog.openAction = openAction;
    pdf->catalog.viewerPreferences |= preferences;
    pdf->catalog.openPage = openPage;
}

void EngineSetPageRotation(PdfDocument* pdf, int degrees) {
    if (PdfIsValid(pdf)) pdf->pageRotation = degrees;
}

void EngineSetIgnoreImageMask(PdfDocument* pdf, int value) {
    if (PdfIsValid(pdf)) pdf->ignoreImageMask = value;
}

int EngineTotalPages(PdfDocument* pdf) {
    if (!PdfIsValid(pdf)) return 0;
    // Appending to an existing file is not possible yet, so every page is a new one.
    return pdf->pages.pageCount;
}

}  // namespace tess::api
