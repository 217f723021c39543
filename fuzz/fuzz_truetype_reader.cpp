// Reading an arbitrary file as a TrueType or OpenType font in each encoding the
// reader treats apart, then writing what was read as an embedded font: whole, and
// for one row as a subset of a few characters. A font collection is read through
// the face of the name asked for, and each of its first faces is taken out as the
// installed fonts' faces are and read the same way.
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/document.h"
#include "engine/pdf.h"
#include "fonts/font_collection.h"
#include "fonts/font_layer.h"
#include "fuzz_input_file.h"

using namespace tess::engine;

namespace {

void AddRows(PdfDocument* document, const std::string& path, const char* faceName) {
    for (const int encoding : {kPdfEncodingBuiltin, 0, 1, 2}) {
        PdfFontRecord row;
        if (!PdfLoadTrueTypeFont(document, &row, faceName, encoding, path.c_str(), 1)) continue;
        row.embed = 1;
        if (encoding == 2) {
            row.winCharset = 128;
            row.usedChars = {0x20, 0x41, 0xE9, 0x3042, 0xF041};
        }
        PdfAppendFontRow(document, std::move(row), faceName, encoding);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInputFile file(data, size);
    if (!file.ok()) return 0;
    PdfDocument* document = PdfCreateDocument("/dev/null");
    if (document == nullptr) return 0;
    AddRows(document, file.path(), "Fuzz Cid");
    const std::vector<uint8_t> bytes(data, data + size);
    if (TtfIsCollection(bytes)) {
        for (uint32_t index = 0; index < 4; ++index) {
            std::vector<uint8_t> face;
            std::string error;
            if (!TtfCollectionFace(bytes, index, &face, &error)) continue;
            FuzzInputFile faceFile(face.data(), face.size());
            if (faceFile.ok()) AddRows(document, faceFile.path(), "Fuzz");
        }
    }
    PdfBeginPage(document, 100, 50);
    PdfEndPage(document);
    PdfEndDocument(document);
    return 0;
}
