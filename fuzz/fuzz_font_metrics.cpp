// Font metrics files of any content: the PFM reader on the bytes, the AFM reader
// on the same bytes as a text file.
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/pdf.h"
#include "fonts/afm_parser.h"
#include "fonts/pfm_reader.h"
#include "platform/c_file.h"

using namespace tess::engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PdfDocument* document = PdfCreateDocument(nullptr);
    if (document == nullptr) return 0;
    const std::vector<uint8_t> bytes(data, data + size);
    PdfFontRecord row;
    PfmParseBytes(document, bytes, &row);
    if (size > 0) {
        tess::platform::CFile file(fmemopen(const_cast<uint8_t*>(data), size, "rb"));
        PdfFontRecord afm;
        if (file) AfmParseFile(document, file.get(), &afm);
    }
    PdfDestroyDocument(document);
    return 0;
}
