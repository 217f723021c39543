#include "engine/patterns.h"

#include "engine/document.h"

using namespace tess::engine;

namespace {

constexpr int kFill = 1;
constexpr int kStroke = 2;

// Writes the operators of one side and records the pattern, so that a later
// device colour equal to the pattern's base colour is still written.
void SetSide(PdfDocument* doc, PdfPaint& paint, int index, bool fill) {
    const PdfPattern& pattern = doc->patterns.entries[index];
    if (pattern.paintType == 2) {
        if (paint.baseKind == kPdfColorSpot)
            PdfErrorHook(doc, kPdfErrInternal,
                         "uncoloured pattern cannot take a spot colour as its base");
        // The Pattern space takes its base from the fill colour, which is the
        // colour whose components follow it.
        PdfColorState& c = PdfCurrentColorState(doc);
        const PdfPaint savedFill = c.fill;
        c.fill = paint;
        const int cs = PdfAddColorSpace(doc, kPdfSpacePattern, nullptr);
        c.fill = savedFill;
        PdfPrintf(doc, fill ? "/CS%d cs " : "/CS%d CS ",
                  PdfResourceNumber(doc, PdfResourceKind::kColorSpace, cs));
        PdfWriteColorComponents(doc, fill ? 1 : 0);
        PdfWriteString(doc, " ");
    } else {
        PdfWriteString(doc, fill ? "/Pattern cs " : "/Pattern CS ");
    }
    PdfPrintf(doc, fill ? "/P%d scn " : "/P%d SCN ",
              PdfResourceNumber(doc, PdfResourceKind::kPattern, index));
    paint.kind = kPdfColorPattern;
    paint.index = index;
}

}  // namespace

void PdfSetPatternColor(PdfDocument* doc, const char* which, int index) {
    if (!PdfIsValid(doc)) return;
    const int sides = PdfParseWhich(doc, which);
    if (index < 0 || index >= static_cast<int>(doc->patterns.entries.size())) {
        PdfErrorHook(doc, kPdfErrArgument, "pattern %d does not exist", index);
        return;
    }
    if (sides == 0) return;
    // A pattern colour names page resources, so it needs an open page.
    if (!PdfContentOpen(doc)) return;
    auto& c = PdfCurrentColorState(doc);
    if (sides & kFill) SetSide(doc, c.fill, index, true);
    if (sides & kStroke) SetSide(doc, c.stroke, index, false);
    doc->patterns.entries[index].usedOnPage = 1;
}

void PdfWritePatternResources(PdfDocument* doc) {
    if (!PdfIsValid(doc)) return;
    PdfWriteUsedResources(doc, "/Pattern", "/P", PdfResourceKind::kPattern, doc->patterns.entries);
}

void PdfWriteColorComponents(PdfDocument* doc, int fill) {
    if (!PdfIsValid(doc)) return;
    const PdfColorState& c = PdfCurrentColorState(doc);
    const PdfPaint& p = fill ? c.fill : c.stroke;
    const auto& v = p.values;
    switch (p.baseKind) {
        case kPdfColorGray:
        case kPdfColorSpot:
            PdfPrintf(doc, "%f", v[0]);
            break;
        case kPdfColorRgb:
            PdfPrintf(doc, "%f %f %f", v[0], v[1], v[2]);
            break;
        case kPdfColorCmyk:
            PdfPrintf(doc, "%f %f %f %f", v[0], v[1], v[2], v[3]);
            break;
        default:
            PdfErrorHook(doc, kPdfErrInternal,
                         "uncoloured pattern has a base colour of unknown kind");
            break;
    }
}

namespace tess::engine {

void PdfResetPatterns(PdfDocument* doc) {
    doc->patterns.entries.clear();
}

}  // namespace tess::engine

void PdfFreePatterns(PdfDocument* doc) {
    doc->patterns.entries = {};
}
