#pragma once
// Straight-line paths on the page being written: "m", "l" and "S". Building a
// path enters the path scope, in which text, image and state operators are
// not accepted until the path is painted.
#include "engine/pdf.h"

void PdfEnterPathScope(PdfDocument* doc);
void PdfLeavePathScope(PdfDocument* doc);

namespace tess::engine {

// Ends a path left open when its page closes: "n" paints nothing, and the
// path scope is popped so the page can close in page scope.
void PdfEndOpenPath(PdfDocument* doc);

}  // namespace tess::engine
