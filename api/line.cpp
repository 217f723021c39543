// ConvAddLine: border lines and rules, in points from the page's top-left corner.
#include "api/conv.h"
#include "api/conv_document.h"
#include "api/entry_guard.h"
#include "engine/pdf.h"

using namespace tess::api;

namespace {

bool InPage(int v) {
    return v >= 0 && v <= 11399;
}

}  // namespace

int ConvAddLine(int handle, int x1, int y1, int x2, int y2, int width, int colour) try {
    ConvRecordFailure("");
    if (!InPage(x1) || !InPage(y1) || !InPage(x2) || !InPage(y2))
        return ConvRefused("an end outside 0 to 11399 points");
    if (width < 1 || width > 1000) return ConvRefused("width out of range: 1 to 1000 points");
    ConvDocument* doc = ConvDocumentOf(handle);
    if (!doc) return 0;
    if (doc->documentType == ConvDocumentType::kDocStamp || ConvIsCopyDocument(*doc))
        return ConvRefused("a document opened for stamping, splitting or merging takes no lines");
    if (!doc->pageOpen)
        ConvBeginPage(*doc, doc->pageWidth, doc->pageHeight, ConvPageOpenKind::kPageByLine);
    const float r = static_cast<float>(colour & 0xFF) / 255.0f;
    const float g = static_cast<float>((colour >> 8) & 0xFF) / 255.0f;
    const float b = static_cast<float>((colour >> 16) & 0xFF) / 255.0f;
    const float h = static_cast<float>(doc->pageHeight);
    PdfSave(doc->pdf.get());
    PdfSetColor(doc->pdf.get(), "stroke", "rgb", r, g, b, 0);
    PdfSetLineWidth(doc->pdf.get(), static_cast<float>(width));
    PdfMoveTo(doc->pdf.get(), static_cast<float>(x1), h - static_cast<float>(y1));
    PdfLineTo(doc->pdf.get(), static_cast<float>(x2), h - static_cast<float>(y2));
    PdfStroke(doc->pdf.get());
    PdfRestore(doc->pdf.get());
    return 1;
} catch (...) {
    return ConvThrown(0);
}
