// The built-in encodings: winansi, macroman and ebcdic, shared by all documents.
#include <iterator>

#include "fonts/font_layer.h"
#include "fonts/generated_tables.h"

using namespace tess::engine;

namespace {

PdfEncoding MakeBuiltin(int index, const char* name, const char* pdfName) {
    PdfEncoding e;
    e.name = name;
    e.pdfName = pdfName;
    e.unicode.assign(std::begin(kPdfBuiltinUnicode[index]), std::end(kPdfBuiltinUnicode[index]));
    for (int code = 0; code < 256; ++code)
        e.glyphNames[static_cast<size_t>(code)] = kPdfBuiltinGlyphNames[index][code];
    return e;
}

}  // namespace

namespace tess::engine {

const PdfEncoding* PdfBuiltinEncoding(int index) {
    // Built once, on first use, and only read afterwards.
    static const PdfEncoding kBuiltins[kPdfBuiltinEncodings] = {
        MakeBuiltin(0, "winansi", "WinAnsiEncoding"),
        MakeBuiltin(1, "macroman", "MacRomanEncoding"),
        MakeBuiltin(2, "ebcdic", ""),
    };
    if (index < 0 || index >= kPdfBuiltinEncodings) return nullptr;
    return &kBuiltins[index];
}

}  // namespace tess::engine

void PdfFreeEncoding(PdfDocument*, PdfEncoding* encoding) {
    // The record itself belongs to the document's slot list, which releases it.
    if (encoding == nullptr) return;
    encoding->name.clear();
    encoding->unicode.clear();
    encoding->glyphNames.fill(nullptr);
    encoding->ownedNames.clear();
}
