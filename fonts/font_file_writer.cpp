// The stream objects of font programs and CMaps, written through the engine's
// stream writer so that they are compressed and encrypted like every other stream.
#include "engine/document.h"
#include "fonts/font_layer.h"

using namespace tess::engine;

namespace tess::engine {

void PdfWriteFontStream(PdfDocument* document, int32_t object, const std::string& entries,
                        const void* data, size_t size) {
    if (!PdfIsValid(document)) return;
    const int32_t lengthObject = PdfAllocObjectNumber(document);
    const int level = size > 0 ? document->compressLevel : 0;
    PdfBeginObject(document, object);
    PdfWriteString(document, " <<");
    PdfWriteString(document, entries);
    PdfPrintf(document, "/Length %ld 0 R ", PdfWrittenNumber(document, lengthObject));
    if (level != 0) PdfWriteString(document, "/Filter /FlateDecode ");
    PdfWriteString(document, ">> stream\r\n");
    const int64_t start = PdfOutputPosition(document);
    PdfBeginStreamData(document, object, 0, level);
    if (size > 0) PdfWriteBytes(document, data, size);
    PdfEndCompression(document);
    const int64_t length = PdfOutputPosition(document) - start;
    PdfWriteString(document, "\rendstream endobj ");
    PdfBeginObject(document, lengthObject);
    PdfPrintf(document, "%lld endobj ", static_cast<long long>(length));
}

}  // namespace tess::engine
