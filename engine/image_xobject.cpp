// Writing one image XObject: its dictionary and its stream, passed through or deflated.
#include "engine/document.h"
#include "engine/image_sources.h"

using namespace tess::engine;

namespace {

using namespace tess::image_readers;

void WriteMask(PdfDocument* document, const PdfImage& image) {
    const uint8_t* k = image.colorKey;
    if (image.colorKeyMask) {
        switch (image.colorSpace) {
            case kSpaceGray:
            case kSpaceIndexed:
                PdfPrintf(document, "/Mask[%d %d] ", k[0], k[0]);
                break;
            case kSpaceRgb:
                PdfPrintf(document, "/Mask[%d %d %d %d %d %d] ", k[0], k[0], k[1], k[1], k[2],
                          k[2]);
                break;
            case kSpaceCmyk:
                PdfPrintf(document, "/Mask[%d %d %d %d %d %d %d %d] ", k[0], k[0], k[1], k[1], k[2],
                          k[2], k[3], k[3]);
                break;
            default:
                PdfErrorHook(document, kPdfErrInternal, "colour key on space %d", image.colorSpace);
                break;
        }
    } else if (image.maskImage != -1) {
        if (const PdfImage* mask = PdfGetOpenImage(document, image.maskImage)) {
            const PdfXObjectRef& ref = document->images.refs[static_cast<size_t>(mask->xobjectRef)];
            PdfPrintf(document, "/Mask %ld 0 R ", PdfWrittenNumber(document, ref.objectNumber));
        }
    }
}

void WriteColorSpace(PdfDocument* document, PdfImage& image, bool first) {
    static const char* const kNames[] = {"DeviceGray", "DeviceRGB", "DeviceCMYK",
                                         "CalGray",    "CalRGB",    "Lab",
                                         "Indexed",    "Pattern",   "Separation"};
    if (image.colorSpace == kSpaceIndexed) {
        if (first) image.paletteObject = PdfAllocObjectNumber(document);
        PdfWriteString(document, "/ColorSpace[/Indexed/DeviceRGB ");
        PdfPrintf(document, "%d %ld 0 R] ", image.paletteSize - 1,
                  PdfWrittenNumber(document, image.paletteObject));
    } else if (image.colorSpace == kSpaceStencil) {
        PdfWriteString(document, "/ImageMask true ");
    } else if (image.colorSpace >= 0 && image.colorSpace < kSpaceTableBase) {
        PdfPrintf(document, "/ColorSpace/%s ", kNames[image.colorSpace]);
    } else if (image.colorSpace >= kSpaceTableBase) {
        int32_t object = PdfUseColorSpace(document, image.colorSpace - kSpaceTableBase);
        PdfPrintf(document, "/ColorSpace %ld 0 R ", PdfWrittenNumber(document, object));
        // A one-component image drawn in a colour space is a tint: 0 must be no ink.
        if (first) image.invert = !image.invert;
    }
}

void WriteDecodeParms(PdfDocument* document, const PdfImage& image) {
    PdfWriteString(document, "/DecodeParms[<<");
    PdfWriteString(document, image.decodeParms);
    if ((image.filter == kFilterFlate || image.filter == kFilterLzw) && image.predictor != 1) {
        PdfPrintf(document, "/Predictor %d", image.predictor);
        PdfPrintf(document, "/Columns %d", static_cast<int32_t>(image.width));
        if (image.bitsPerComponent != 8)
            PdfPrintf(document, "/BitsPerComponent %d", image.bitsPerComponent);
        if (image.colorSpace == kSpaceRgb) PdfWriteString(document, "/Colors 3");
        if (image.colorSpace == kSpaceCmyk) PdfWriteString(document, "/Colors 4");
    }
    if (image.filter == kFilterCcitt) {
        if (static_cast<int32_t>(image.width) != 1728)
            PdfPrintf(document, "/Columns %d", static_cast<int32_t>(image.width));
        PdfPrintf(document, "/Rows %d", static_cast<int32_t>(image.height));
    }
    PdfWriteString(document, ">>] ");
}

// Copies the source into the open stream object and ends it with its length object.
void WriteStream(PdfDocument* document, int32_t object, int32_t lengthObject,
                 PdfImageSource* source, int level) {
    PdfWriteString(document, ">>  stream\r\n");
    const int64_t start = PdfOutputPosition(document);
    PdfBeginStreamData(document, object, 0, level);
    std::vector<uint8_t> chunk;
    while (source && source->Next(chunk))
        if (!chunk.empty()) PdfWriteBytes(document, chunk.data(), chunk.size());
    PdfEndCompression(document);
    const int64_t length = PdfOutputPosition(document) - start;
    PdfWriteString(document, "\rendstream endobj ");
    PdfBeginObject(document, lengthObject);
    PdfPrintf(document, "%lld endobj ", static_cast<long long>(length));
}

}  // namespace

void PdfWriteImageXObject(PdfDocument* document, int index, bool first) {
    PdfImage& image = document->images.images[static_cast<size_t>(index)];
    const bool pageOpen = PdfCurrentScope(document) == kPdfScopePage;
    if (pageOpen) PdfEndContentStream(document);

    image.xobjectRef = PdfAddXObjectRef(document, 1, 0);
    const int32_t object =
        document->images.refs[static_cast<size_t>(image.xobjectRef)].objectNumber;
    PdfWriteString(document, " <<");
    PdfPrintf(document, "/Width %d ", static_cast<int32_t>(image.width));
    PdfPrintf(document, "/Height %d ", static_cast<int32_t>(image.height));
    PdfPrintf(document, "/BitsPerComponent %d ", image.bitsPerComponent);
    PdfWriteString(document, "/Subtype /Image /Type /XObject ");
    WriteMask(document, image);
    WriteColorSpace(document, image, first);
    const int32_t lengthObject = PdfAllocObjectNumber(document);
    PdfPrintf(document, "/Length %ld 0 R ", PdfWrittenNumber(document, lengthObject));
    if (!image.passThrough)
        image.filter = document->compressLevel != 0 ? kFilterFlate : kFilterNone;
    if (image.filter != kFilterNone)
        PdfPrintf(document, "/Filter[/%s] ", kImageFilterNames[image.filter]);
    if (image.passThrough) WriteDecodeParms(document, image);
    if (image.invert) {
        PdfWriteString(document, "/Decode[1 0");
        const int n = image.colorSpace == kSpaceStencil ? 1 : image.components;
        for (int i = 1; i < n; ++i) PdfWriteString(document, " 1 0");
        PdfWriteString(document, "] ");
    }
    WriteStream(document, object, lengthObject, image.source,
                image.passThrough ? 0 : document->compressLevel);
    PdfFlushPoint(document, 2);

    if (image.colorSpace == kSpaceIndexed && first) {
        PdfBeginObject(document, image.paletteObject);
        PdfWriteString(document, " <<");
        if (document->compressLevel != 0) PdfWriteString(document, "/Filter[/FlateDecode] ");
        const int32_t paletteLength = PdfAllocObjectNumber(document);
        PdfPrintf(document, "/Length %ld 0 R ", PdfWrittenNumber(document, paletteLength));
        // The palette holds exactly paletteSize entries, even when the file gave fewer.
        image.palette.resize(static_cast<size_t>(image.paletteSize) * 3, 0);
        PdfMemoryImageSource palette(image.palette.data(), image.palette.size());
        WriteStream(document, image.paletteObject, paletteLength, &palette,
                    document->compressLevel);
    }

    if (pageOpen) {
        PdfBeginContentStream(document);
        PdfFlushPoint(document, 2);
    }
    document->ignoreImageMask = 0;
}
