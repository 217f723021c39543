#pragma once
// The option text of an image open and the checks the loaders share.
#include <string>

struct PdfDocument;
struct PdfImage;

struct PdfImageOption {
    std::string name;  // "" when none was given
    int parameter = 0;
};

namespace tess::engine {

// "colorize": a one-component image drawn in colour-space table entry `parameter`.
bool PdfApplyColorize(PdfDocument* document, PdfImage& image, int parameter);
// "mask": a 1-bit one-component image becomes a stencil mask.
bool PdfApplyStencil(PdfDocument* document, PdfImage& image);
// "masked": `parameter` (when not negative) must be an open one-band stencil mask.
bool PdfApplyMasked(PdfDocument* document, PdfImage& image, int parameter);

}  // namespace tess::engine
