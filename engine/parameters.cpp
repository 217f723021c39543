#include "engine/parameters.h"

#include <cmath>
#include <cstring>

#include "engine/document.h"
#include "engine/graphics_state.h"
#include "engine/param_keys.h"
#include "engine/text_state.h"
#include "engine/transition.h"
#include "platform/truncate_to_int.h"

using namespace tess::engine;

namespace {

// Image sizes and resolutions come from the image table, font metrics from the
// font table; each answers false for an index outside its table.
bool ImageValue(PdfDocument* doc, int index, PdfParamId what, float* value) {
    const PdfImage* image = PdfGetOpenImage(doc, index);
    if (image == nullptr) return false;
    switch (what) {
        case PdfParamId::kImageWidth:
            *value = image->width;
            break;
        case PdfParamId::kImageHeight:
            *value = image->height;
            break;
        case PdfParamId::kResX:
            *value = image->resolutionX;
            break;
        default:
            *value = image->resolutionY;
            break;
    }
    return true;
}

bool FontMetric(PdfDocument* doc, int index, PdfParamId what, int* value) {
    return PdfFontMetricParam(doc, index,
                              what == PdfParamId::kCapHeight  ? 1
                              : what == PdfParamId::kAscender ? 2
                                                              : 3,
                              value);
}

bool Empty(const char* key) {
    return key == nullptr || *key == '\0';
}

void SetCompress(PdfDocument* doc, int level) {
    // zlib knows levels 0 to 9 only; another level would fail every later stream.
    if (level < 0 || level > 9) {
        PdfErrorHook(doc, kPdfErrArgument, "compression level %d refused: 0 to 9", level);
        return;
    }
    // Inside a path the level waits for the next stream, so the path is not cut.
    if (PdfCurrentScope(doc) == kPdfScopePath)
        doc->compressLevel = level;
    else
        PdfSetCompressLevel(doc, level);
}

void SetPageSize(PdfDocument* doc, const PdfParamKey& row, float value) {
    if (doc->compatibility >= kPdf13) {
        if (value < 3 || value > 14400)
            PdfErrorHook(doc, kPdfErrWarning, "page side %f outside 3 to 14400 points", value);
    } else if (value < 72 || value > 3240) {
        PdfErrorHook(doc, kPdfErrState,
                     "page side %f outside 72 to 3240 points, the PDF 1.2 limits", value);
    }
    value = PdfCheckBoxValue(doc, row.name, value, kPdf12);
    // A MediaBox without area is no page at all, and an infinite size cannot be
    // written as a number.
    if (!(value > 0) || !std::isfinite(value)) return;
    (row.id == PdfParamId::kPageWidth ? doc->page.width : doc->page.height) = value;
}

}  // namespace

float PdfCheckBoxValue(PdfDocument* doc, const char* key, float value, int minCompatibility) {
    if (!PdfIsValid(doc)) return value;
    if (doc->compatibility < minCompatibility)
        PdfErrorHook(doc, kPdfErrState, "%s needs a higher PDF version", key);
    if (!(value > 0)) PdfErrorHook(doc, kPdfErrArgument, "%s refused: not above 0", key);
    return value;
}

void PdfSetValue(PdfDocument* doc, const char* key, float value) try {
    if (!PdfIsValid(doc)) return;
    if (Empty(key)) {
        PdfErrorHook(doc, kPdfErrArgument, "parameter set with an empty key");
        return;
    }
    const int at = PdfFindParamKey(key);
    if (at < 0) {
        PdfErrorHook(doc, kPdfErrArgument, "unknown parameter key %s", key);
        return;
    }
    const PdfParamKey& row = PdfParamKeys()[at];
    PdfCheckScope(doc, row.setMask);
    const int n = tess::platform::TruncateToInt(value);
    switch (row.id) {
        case PdfParamId::kCompress:
            SetCompress(doc, n);
            break;
        case PdfParamId::kFloatDigits:
            if (n >= 3 && n <= 6)
                doc->floatDigits = n;
            else
                PdfErrorHook(doc, kPdfErrArgument, "floatdigits %d refused: 3 to 6", n);
            break;
        case PdfParamId::kPageWidth:
        case PdfParamId::kPageHeight:
            SetPageSize(doc, row, value);
            break;
        case PdfParamId::kBox:
            value = PdfCheckBoxValue(doc, key, value, row.box == 0 ? kPdf12 : kPdf13);
            // NaN or infinity would be written as 0 and move the box edge there.
            if (std::isfinite(value))
                doc->page.boxes[row.box][row.coord] = value;
            else
                PdfErrorHook(doc, kPdfErrArgument, "%s refused: not a finite number", key);
            break;
        case PdfParamId::kLeading:
            PdfSetLeading(doc, value);
            break;
        case PdfParamId::kTextRise:
            PdfSetTextRise(doc, value);
            break;
        case PdfParamId::kHorizScaling:
            PdfSetHorizScaling(doc, value);
            break;
        case PdfParamId::kCharSpacing:
            PdfSetCharSpacing(doc, value);
            break;
        case PdfParamId::kWordSpacing:
            PdfSetWordSpacing(doc, value);
            break;
        case PdfParamId::kTextRendering:
            PdfSetTextRendering(doc, n);
            break;
        case PdfParamId::kDuration:
            PdfSetDuration(doc, value);
            break;
        // The decorations drawn with each show until the page ends.
        case PdfParamId::kUnderline:
            doc->text.underline = n != 0;
            break;
        case PdfParamId::kOverline:
            doc->text.overline = n != 0;
            break;
        case PdfParamId::kStrikeout:
            doc->text.strikeout = n != 0;
            break;
        default:
            PdfErrorHook(doc, kPdfErrArgument, "parameter %s cannot be set", key);
            break;
    }
} catch (...) {
    PdfThrown(doc);
}

float PdfGetValue(PdfDocument* doc, const char* key, float modifier) try {
    if (key != nullptr && (std::strcmp(key, "major") == 0 || std::strcmp(key, "minor") == 0 ||
                           std::strcmp(key, "revision") == 0))
        return 0;
    if (!PdfIsValid(doc)) return 0;
    if (Empty(key)) {
        PdfErrorHook(doc, kPdfErrArgument, "parameter read with an empty key");
        return 0;
    }
    const int at = PdfFindParamKey(key);
    if (at < 0) {
        PdfErrorHook(doc, kPdfErrArgument, "unknown parameter key %s", key);
        return 0;
    }
    const PdfParamKey& row = PdfParamKeys()[at];
    PdfCheckScope(doc, row.getMask);
    if (row.modifierMustBeZero && modifier != 0)
        PdfErrorHook(doc, kPdfErrArgument, "%f %s", static_cast<double>(modifier), key);
    const int m = tess::platform::TruncateToInt(modifier);
    const PdfGState& g = PdfCurrentGState(doc);
    const PdfTextState& t = PdfCurrentTextState(doc);
    switch (row.id) {
        case PdfParamId::kImageWidth:
        case PdfParamId::kImageHeight:
        case PdfParamId::kResX:
        case PdfParamId::kResY: {
            float v = 0;
            if (!ImageValue(doc, m, row.id, &v))
                PdfErrorHook(doc, kPdfErrArgument, "%d %s", m, key);
            return v;
        }
        case PdfParamId::kCurrentX:
            return g.currentX;
        case PdfParamId::kCurrentY:
            return g.currentY;
        case PdfParamId::kTextX:
            return t.textMatrix[4];
        case PdfParamId::kTextY:
            return t.textMatrix[5];
        case PdfParamId::kWordSpacing:
            return t.wordSpacing;
        case PdfParamId::kCharSpacing:
            return t.charSpacing;
        case PdfParamId::kTextRise:
            return t.rise;
        case PdfParamId::kLeading:
            return t.leading;
        case PdfParamId::kHorizScaling:
            return t.horizScaling * 100;
        case PdfParamId::kTextRendering:
            return static_cast<float>(t.renderMode);
        case PdfParamId::kFont:
            return static_cast<float>(t.font);
        case PdfParamId::kFontSize:
            return t.fontSize;
        case PdfParamId::kCapHeight:
        case PdfParamId::kAscender:
        case PdfParamId::kDescender: {
            int metric = 0;
            if (!FontMetric(doc, m, row.id, &metric)) {
                PdfErrorHook(doc, kPdfErrArgument, "%d %s", m, key);
                return 0;
            }
            return static_cast<float>(metric) * 0.001f;
        }
        default:
            PdfErrorHook(doc, kPdfErrArgument, "parameter %s cannot be read", key);
            return 0;
    }
} catch (...) {
    return PdfThrown(doc, 0.0f);
}

float PdfGetImageExtent(PdfDocument* doc, int kind, int index) {
    if (kind == 1) return PdfGetValue(doc, "imagewidth", static_cast<float>(index));
    if (kind == 2) return PdfGetValue(doc, "imageheight", static_cast<float>(index));
    return -1;
}
