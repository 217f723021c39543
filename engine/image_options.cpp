#include "engine/image_options.h"

#include "engine/document.h"

using namespace tess::engine;
using namespace tess::image_readers;

namespace tess::engine {

bool PdfApplyColorize(PdfDocument* document, PdfImage& image, int parameter) {
    if (image.components != 1 || parameter < 0 || parameter >= PdfColorSpaceCount(document)) {
        PdfErrorHook(document, kPdfErrArgument, "colorize %d", parameter);
        return false;
    }
    image.colorSpace = kSpaceTableBase + parameter;
    return true;
}

bool PdfApplyStencil(PdfDocument* document, PdfImage& image) {
    if (image.components != 1 || image.bitsPerComponent != 1) {
        PdfErrorHook(document, kPdfErrArgument, "mask needs a 1-bit image");
        return false;
    }
    image.colorSpace = kSpaceStencil;
    return true;
}

bool PdfApplyMasked(PdfDocument* document, PdfImage& image, int parameter) {
    if (parameter >= 0 && !PdfIsStencilMask(document, parameter)) {
        PdfErrorHook(document, kPdfErrArgument, "masked %d", parameter);
        return false;
    }
    image.maskImage = parameter >= 0 ? parameter : -1;
    return true;
}

}  // namespace tess::engine
