#pragma once
// The few fields of the engine's document context that the Conversion API sets or
// reads directly (they have no operation of their own in the engine).
struct PdfDocument;

namespace tess::api {

// Page mode 1-4 and open action 1-4 (-1 leaves them), viewer-preference bits added
// to the engine's, and the page the viewer opens.
void EngineSetViewerOptions(PdfDocument* pdf, int pageMode, int openAction, int preferences,
                            int openPage);
void EngineSetPageRotation(PdfDocument* pdf, int degrees);
void EngineSetIgnoreImageMask(PdfDocument* pdf, int value);
// Pages of the existing file (when appending) plus pages written so far.
int EngineTotalPages(PdfDocument* pdf);

}  // namespace tess::api
