// Object numbers, object framing and the content streams of a page.
#include <limits>

#include "engine/document.h"

using namespace tess::engine;

int32_t PdfAllocObjectNumber(PdfDocument* document) {
    PdfObjectTable& objects = document->objects;
    if (objects.last >= std::numeric_limits<int32_t>::max() - document->objectNumberOffset - 1) {
        PdfErrorHook(document, kPdfErrArgument, "object numbers exhausted: no object added");
        return 0;
    }
    objects.offsets.push_back(-1);
    return ++objects.last;
}

int32_t PdfBeginObject(PdfDocument* document, int32_t objectNumber) {
    if (objectNumber == 0) objectNumber = PdfAllocObjectNumber(document);
    if (objectNumber <= 0 || objectNumber > document->objects.last) {
        PdfErrorHook(document, kPdfErrArgument, "object %d was never given out", objectNumber);
        return 0;
    }
    document->objects.offsets[static_cast<size_t>(objectNumber)] = PdfOutputPosition(document);
    int32_t written = PdfWrittenNumber(document, objectNumber);
    document->output.currentObject = written;
    PdfPrintf(document, "%ld 0 obj ", written);
    return objectNumber;
}

int PdfBeginContentStream(PdfDocument* document) {
    PdfPageState& page = document->page;
    if (page.contentState != PdfContentState::kNone) return static_cast<int>(page.contentState);
    if (!PdfCheckScope(document, kPdfScopePage)) return 0;
    int32_t stream = PdfBeginObject(document, 0);
    page.contentStreams.push_back(stream);
    page.streamFlags.push_back(0);
    page.contentState = PdfContentState::kStream;
    page.lengthObject = PdfAllocObjectNumber(document);
    PdfWriteString(document, " <<");
    PdfPrintf(document, "/Length %ld 0 R ", PdfWrittenNumber(document, page.lengthObject));
    if (document->compressLevel != 0) PdfWriteString(document, "/Filter /FlateDecode ");
    // CR LF: a lone CR would let a first data byte 0x0A pass for part of the line end.
    PdfWriteString(document, ">>  stream\r\n");
    PdfBeginCompression(document, stream, 0);
    page.streamStart = PdfOutputPosition(document);
    return static_cast<int>(page.contentStreams.size());
}

void PdfEndContentStream(PdfDocument* document) {
    PdfPageState& page = document->page;
    if (page.contentState == PdfContentState::kNone) return;
    PdfEndText(document);
    page.contentState = PdfContentState::kNone;
    PdfEndCompression(document);
    int64_t length = PdfOutputPosition(document) - page.streamStart;
    PdfWriteString(document, "\rendstream endobj ");
    PdfBeginObject(document, page.lengthObject);
    PdfPrintf(document, "%lld endobj ", static_cast<long long>(length));
}
