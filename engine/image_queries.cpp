// Size and resolution queries on image files, answered from the file alone.
#include "engine/document.h"

using namespace tess::engine;

int PdfGetImageSize(PdfDocument* document, const char* fileName, int kind, int page, int32_t* width,
                    int32_t* height) try {
    if (!PdfIsValid(document)) return -1;
    switch (kind) {
        case kPdfImageTiff:
            return PdfGetTiffSize(document, fileName, page, width, height);
        case kPdfImageJpeg:
            return PdfGetJpegSize(document, fileName, page, width, height);
        case kPdfImagePng:
            return PdfGetPngSize(document, fileName, page, width, height);
        default:
            return -1;
    }
} catch (...) {
    return PdfThrown(document, -1);
}

int PdfGetImageResolution(PdfDocument* document, const char* fileName, int kind, int page,
                          int32_t* x, int32_t* y) try {
    if (!PdfIsValid(document)) return -1;
    switch (kind) {
        case kPdfImageTiff:
            return PdfGetTiffResolution(document, fileName, page, x, y);
        case kPdfImageJpeg:
            return PdfGetJpegResolution(document, fileName, page, x, y);
        case kPdfImagePng:
            return PdfGetPngResolution(document, fileName, page, x, y);
        default:
            return -1;
    }
} catch (...) {
    return PdfThrown(document, -1);
}
