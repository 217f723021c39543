// Reading an arbitrary file as a TrueType or OpenType font in each encoding the
// reader treats apart, then writing what was read as an embedded font: whole, and
// for one row as a subset of a few characters.
#include <unistd.h>

#include <string>

#include "engine/document.h"
#include "engine/pdf.h"
#include "fonts/font_layer.h"
#include "fuzz_input_file.h"

using namespace tess::engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInputFile file(data, size);
    if (!file.ok()) return 0;
    PdfDocument* document = PdfCreateDocument("/dev/null");
    if (document == nullptr) return 0;
    for (const int encoding : {kPdfEncodingBuiltin, 0, 1, 2}) {
        PdfFontRecord row;
        if (!PdfLoadTrueTypeFont(document, &row, "Fuzz", encoding, file.path().c_str(), 1))
            continue;
        row.embed = 1;
        if (encoding == 2) {
            row.winCharset = 128;
            row.usedChars = {0x20, 0x41, 0xE9, 0x3042, 0xF041};
        }
        PdfAppendFontRow(document, std::move(row), "Fuzz", encoding);
    }
    PdfBeginPage(document, 100, 50);
    PdfEndPage(document);
    PdfEndDocument(document);
    return 0;
}
