// Showing and measuring text: font selection, the text shows, the next-line show,
// and the underline, overline and strike-out drawn with each show.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/document.h"
#include "engine/text_state.h"

using namespace tess::engine;

namespace {

const PdfFontRecord* FontAt(PdfDocument* document, int font) {
    if (font < 0 || static_cast<size_t>(font) >= document->fonts.rows.size()) return nullptr;
    return &document->fonts.rows[static_cast<size_t>(font)];
}

// The font of the current level, or null (reported) when none is usable.
const PdfFontRecord* CurrentFont(PdfDocument* document) {
    const PdfFontRecord* row = FontAt(document, PdfCurrentTextState(document).font);
    if (row == nullptr)
        PdfErrorHook(document, kPdfErrState,
                     "text shown without a font: select one with PdfSetFont first");
    return row;
}

size_t Length(const char* text, size_t length) {
    if (text == nullptr) return 0;
    return length != 0 ? length : std::strlen(text);
}

// "TL", and "Tw" and "Tc" when not 0, once per text object and change.
void WriteTextParams(PdfDocument* document) {
    if (document->text.paramsWritten) return;
    const PdfTextState& t = PdfCurrentTextState(document);
    PdfPrintf(document, "%f TL ", double{t.leading});
    if (t.wordSpacing != 0) PdfPrintf(document, "%f Tw ", double{t.wordSpacing});
    if (t.charSpacing != 0) PdfPrintf(document, "%f Tc ", double{t.charSpacing});
    document->text.paramsWritten = 1;
}

void DrawRule(PdfDocument* document, float x, float y, float w, float lineWidth) {
    PdfSave(document);
    PdfSetLineWidth(document, lineWidth);
    PdfSetLineCap(document, 0);
    PdfSetDash(document, 0, 0);
    PdfMoveTo(document, x, y);
    PdfLineTo(document, x + w, y);
    PdfStroke(document);
    PdfRestore(document);
}

// Underline, overline and strike-out of a text `w` wide at the text position.
void DrawDecorations(PdfDocument* document, const PdfFontRecord& font, float w) {
    const PdfTextStateGroup& g = document->text;
    if (!(g.underline || g.overline || g.strikeout)) return;
    if (font.kind == kPdfFontCjk || w == 0) return;
    const PdfTextState t = PdfCurrentTextState(document);
    const float x = t.textMatrix[4], y = t.textMatrix[5];
    const float s = t.fontSize, h = t.horizScaling, r = t.rise;
    const float o = std::max(std::fabs(t.textMatrix[0]), std::fabs(t.textMatrix[3]));
    const float p = static_cast<float>(font.underlinePosition);
    const float a = static_cast<float>(font.ascent);
    const float lineWidth =
        std::fabs(static_cast<float>(font.underlineThickness) * s * h * o * 0.001f);
    const float offset = std::fabs(h) * (p * s * 0.001f + r) * o;
    if (g.underline) DrawRule(document, x, y + offset, w, lineWidth);
    if (g.overline) DrawRule(document, x, y + s * a * 0.001f - offset, w, lineWidth);
    if (g.strikeout) DrawRule(document, x, y + 0.5f * s * a * 0.001f + offset, w, lineWidth);
}

// What follows the literal of every show: a clipping render mode ends the text
// object, and the text position advances by the text's width.
void FinishShow(PdfDocument* document, float width) {
    PdfTextState& t = PdfCurrentTextState(document);
    if (t.renderMode > 3) PdfEndText(document);
    t.textMatrix[4] += width;
}

}  // namespace

float PdfMeasureText(PdfDocument* document, const char* text, size_t length, int font, float size) {
    const PdfFontRecord* row = FontAt(document, font);
    if (row == nullptr || text == nullptr || row->encodingIndex == kPdfEncodingCjk) return 0;
    const PdfTextState& t = PdfCurrentTextState(document);
    float sum = 0;
    for (size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        sum += static_cast<float>(row->widths[c]) * size * 0.001f + t.charSpacing;
        if (c == 32) sum += t.wordSpacing;
    }
    // The stored scaling is already the fraction (Tz / 100).
    return sum * t.horizScaling * t.textMatrix[0];
}

float PdfStringWidth(PdfDocument* document, const char* text, int font, float size) try {
    if (!PdfIsValid(document)) return 0;
    if (FontAt(document, font) == nullptr) {
        PdfErrorHook(document, kPdfErrArgument, "font %d does not exist", font);
        return 0;
    }
    if (size == 0) PdfErrorHook(document, kPdfErrArgument, "text measured at size 0");
    const size_t length = Length(text, 0);
    if (length == 0) return 0;
    return PdfMeasureText(document, text, length, font, size);
} catch (...) {
    return PdfThrown(document, 0.0f);
}

void PdfSetFont(PdfDocument* document, int font, float size) try {
    if (!PdfIsValid(document)) return;
    PdfCheckScope(document, kPdfScopePage);
    if (FontAt(document, font) == nullptr || !std::isfinite(size)) {
        PdfErrorHook(document, kPdfErrArgument,
                     "font %d does not exist, or the size is not a finite number", font);
        return;
    }
    if (size == 0) PdfErrorHook(document, kPdfErrArgument, "text measured at size 0");
    if (!PdfContentOpen(document)) return;
    document->fonts.rows[static_cast<size_t>(font)].usedOnPage = 1;
    PdfTextState& t = PdfCurrentTextState(document);
    if (t.font != font || t.fontSize != size) {
        t.font = font;
        t.fontSize = size;
        PdfBeginText(document, 0);
        PdfPrintf(document, "/F%d %f Tf ",
                  PdfResourceNumber(document, PdfResourceKind::kFont, font), double{size});
    }
    PdfSetLeading(document, size);
} catch (...) {
    PdfThrown(document);
}

void PdfShow(PdfDocument* document, const char* text) try {
    PdfShowText(document, text, 0);
} catch (...) {
    PdfThrown(document);
}

void PdfShowText(PdfDocument* document, const char* text, size_t length) try {
    if (!PdfIsValid(document)) return;
    PdfCheckScope(document, kPdfScopePage);
    length = Length(text, length);
    if (length == 0 || !PdfContentOpen(document)) return;
    const PdfFontRecord* font = CurrentFont(document);
    if (font == nullptr) return;
    const PdfTextState& t = PdfCurrentTextState(document);
    const float width = PdfMeasureText(document, text, length, t.font, t.fontSize);
    DrawDecorations(document, *font, width);
    PdfBeginText(document, document->text.inTextObject ? 0 : 1);
    WriteTextParams(document);
    PdfWriteLiteral(document, text, length);
    PdfWriteString(document, "Tj ");
    FinishShow(document, width);
} catch (...) {
    PdfThrown(document);
}

void PdfContinueText(PdfDocument* document, const char* text) try {
    PdfContinueTextN(document, text, 0);
} catch (...) {
    PdfThrown(document);
}

void PdfContinueTextN(PdfDocument* document, const char* text, size_t length) try {
    if (!PdfIsValid(document)) return;
    PdfCheckScope(document, kPdfScopePage);
    if (!PdfContentOpen(document)) return;
    length = Length(text, length);
    const PdfFontRecord* font = CurrentFont(document);
    if (font == nullptr) return;
    PdfTextState& t = PdfCurrentTextState(document);
    const float oldY = t.textMatrix[5];
    t.textMatrix[4] = t.lineStartX;
    t.textMatrix[5] = oldY - t.leading;
    const float width = PdfMeasureText(document, text ? text : "", length, t.font, t.fontSize);
    DrawDecorations(document, *font, width);
    PdfTextStateGroup& g = document->text;
    // "'" moves one leading down from the line start the stream last set; when that
    // is not the tracked line start (a show began a text object mid-line), the new
    // line is placed with "Tm" instead.
    const bool fromWrittenLine =
        g.inTextObject && g.writtenLineX == t.lineStartX && g.writtenLineY == oldY;
    if (fromWrittenLine) {
        WriteTextParams(document);
        PdfWriteLiteral(document, text ? text : "", length);
        PdfWriteString(document, "'\n");
        g.writtenLineY = t.textMatrix[5];
    } else {
        PdfBeginText(document, 1);
        WriteTextParams(document);
        PdfWriteLiteral(document, text ? text : "", length);
        PdfWriteString(document, "Tj ");
    }
    FinishShow(document, width);
} catch (...) {
    PdfThrown(document);
}
