// ConvAddText and the measuring of text blocks: headers, footers and text
// watermarks, in points from the page's top-left corner.
#include <cmath>
#include <string>
#include <vector>

#include "api/conv.h"
#include "api/conv_document.h"
#include "api/entry_guard.h"
#include "api/font_text.h"
#include "api/text_measure.h"
#include "engine/pdf.h"
#include "fonts/fonts.h"
#include "platform/truncate_to_int.h"

using namespace tess::api;

namespace tess::api {

namespace {

// A text's lines: split at line feeds, at most 1024, a final line feed adding no
// empty line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size() && lines.size() < 1024) {
        const size_t lf = text.find('\n', start);
        if (lf == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, lf - start));
        start = lf + 1;
    }
    return lines;
}

int FindTextFont(ConvDocument& doc, const std::string& fontName) {
    // Installed fonts are looked up in the text's bold and italic style.
    PdfSetHostFontStyle(doc.pdf.get(), doc.textBold, doc.textItalic);
    return PdfFindFont(doc.pdf.get(), fontName.c_str(), doc.textEncodingName.c_str(), 0);
}

// Why the font `fontName` could not be had: the font layer's words (the file
// and its fault, or the font not found); 0.
int FontRefused(ConvDocument& doc, const std::string& fontName) {
    return ConvEngineRefused(doc.pdf.get(), ("font " + fontName + " not found").c_str());
}

}  // namespace

int ConvMeasureTextWidth(ConvDocument& doc, const std::string& text, const std::string& fontName,
                         int size) {
    const int font = FindTextFont(doc, fontName);
    if (font < 0) return FontRefused(doc, fontName);
    double widest = 0;
    for (const std::string& line : Lines(text)) {
        const std::string bytes = ConvTextForFont(doc.pdf.get(), font, line);
        widest =
            std::max(widest, std::trunc(static_cast<double>(PdfStringWidth(
                                 doc.pdf.get(), bytes.c_str(), font, static_cast<float>(size)))));
    }
    // A size near the int limit measures beyond it: the answer stops at the limit
    // rather than wrapping to a negative width.
    return tess::platform::TruncateToInt(widest);
}

int ConvMeasureTextHeight(ConvDocument& doc, const std::string& text, const std::string& fontName,
                          int size) {
    if (FindTextFont(doc, fontName) < 0) return FontRefused(doc, fontName);
    const size_t n = Lines(text).size();
    if (n <= 1) return size;
    return tess::platform::TruncateToInt(static_cast<double>(n) * (static_cast<double>(size) + 4));
}

}  // namespace tess::api

int ConvAddText(int handle, int x, int y, const char* text, int colour) try {
    ConvRecordFailure("");
    if (text == nullptr) return ConvRefused("no text");
    const bool here = x == -1 && y == -1;
    if (!here && (x < 0 || y < 0))
        return ConvRefused("position refused: both -1, or both 0 or more");
    ConvDocument* doc = ConvDocumentOf(handle);
    if (!doc) return 0;
    if (doc->documentType == ConvDocumentType::kDocStamp || ConvIsCopyDocument(*doc))
        return ConvRefused("a document opened for stamping, splitting or merging takes no text");
    // Without a font nothing is drawn, not even the page it would open.
    const int font = FindTextFont(*doc, doc->textFontName);
    if (font < 0) return FontRefused(*doc, doc->textFontName);
    const float size = static_cast<float>(doc->textFontSize);
    const float height = static_cast<float>(doc->pageHeight);
    if (!doc->pageOpen) {
        ConvBeginPage(*doc, doc->pageWidth, doc->pageHeight, ConvPageOpenKind::kPageByCaller);
        PdfSetTextPos(doc->pdf.get(), static_cast<float>(doc->textOriginX),
                      height - static_cast<float>(doc->textOriginY) - size);
    }
    if (x > 0 && y > 0)
        PdfSetTextPos(doc->pdf.get(), static_cast<float>(x), height - size - static_cast<float>(y));
    PdfSetFont(doc->pdf.get(), font, size);
    const float r = static_cast<float>(colour & 0xFF) / 255.0f;
    const float g = static_cast<float>((colour >> 8) & 0xFF) / 255.0f;
    const float b = static_cast<float>((colour >> 16) & 0xFF) / 255.0f;
    PdfSetColor(doc->pdf.get(), "both", "rgb", r, g, b, 0);
    const std::string all = text;
    size_t start = 0;
    for (size_t lf = all.find('\n'); lf != std::string::npos; lf = all.find('\n', start)) {
        const std::string bytes =
            ConvTextForFont(doc->pdf.get(), font, all.substr(start, lf - start));
        PdfShowText(doc->pdf.get(), bytes.data(), bytes.size());
        PdfContinueText(doc->pdf.get(), "");
        start = lf + 1;
    }
    const std::string bytes = ConvTextForFont(doc->pdf.get(), font, all.substr(start));
    PdfShowText(doc->pdf.get(), bytes.data(), bytes.size());
    return 1;
} catch (...) {
    return ConvThrown(0);
}
