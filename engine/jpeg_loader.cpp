// The JPEG loader: the file from its start-of-image marker to its end becomes the
// stream, under DCTDecode; nothing is decoded.
#include <cstring>

#include "engine/document.h"
#include "engine/image_file.h"
#include "engine/image_options.h"
#include "engine/image_sources.h"
#include "image_readers/jpeg_scan.h"

using namespace tess::engine;
using namespace tess::image_readers;

namespace {

bool ScanFile(PdfDocument* document, const char* fileName, tess::platform::CFile& file,
              JpegInfo& info, std::string& error) {
    file = PdfOpenImageInput(fileName);
    if (!file) {
        error = "cannot open the file";
        return false;
    }
    return ScanJpeg(file.get(), document->compatibility != kPdf12, info, error);
}

}  // namespace

int PdfLoadJpegImage(PdfDocument* document, int index, const char* fileName, const char* options,
                     int parameter) {
    tess::platform::CFile file;
    JpegInfo info;
    std::string error;
    if (!ScanFile(document, fileName, file, info, error) || !JpegIsPlaceable(info, error)) {
        PdfFileErrorHook(document, kPdfErrFile, fileName, true, "%s", error.c_str());
        return -1;
    }
    PdfImage& image = document->images.images[static_cast<size_t>(index)];
    image.width = static_cast<float>(info.width);
    image.height = static_cast<float>(info.height);
    image.bitsPerComponent = 8;
    image.components = info.components;
    image.filter = kFilterDct;
    image.passThrough = 1;
    image.resolutionX = static_cast<float>(info.resolutionX);
    image.resolutionY = static_cast<float>(info.resolutionY);
    image.colorSpace = info.components == 1   ? kSpaceGray
                       : info.components == 3 ? kSpaceRgb
                                              : kSpaceCmyk;
    // Adobe's CMYK JPEGs store inverted samples.
    if (info.components == 4 && info.adobe) image.invert = 1;

    bool ok = true;
    if (std::strcmp(options, "colorize") == 0) {
        ok = PdfApplyColorize(document, image, parameter);
    } else if (std::strcmp(options, "masked") == 0) {
        ok = PdfApplyMasked(document, image, parameter);
    } else if (*options && std::strcmp(options, "ignoremask") != 0) {
        // "ignoremask" asks for no mask from the image's own transparency, which a
        // JPEG never has: nothing to do.
        PdfErrorHook(document, kPdfErrArgument, "option %s", options);
        ok = false;
    }
    if (!ok) return -1;

    image.inUse = 1;
    image.fileName = fileName;
    PdfFileImageSource source(file.get(), info.soiOffset);
    image.source = &source;
    PdfWriteImageXObject(document, index, true);
    image.source = nullptr;
    return index;
}

int PdfGetJpegSize(PdfDocument* document, const char* fileName, int, int32_t* width,
                   int32_t* height) {
    tess::platform::CFile file;
    JpegInfo info;
    std::string error;
    if (!ScanFile(document, fileName, file, info, error)) return -1;
    if (width) *width = info.width;
    if (height) *height = info.height;
    return 1;
}

int PdfGetJpegResolution(PdfDocument* document, const char* fileName, int, int32_t* x, int32_t* y) {
    tess::platform::CFile file;
    JpegInfo info;
    std::string error;
    if (!ScanFile(document, fileName, file, info, error)) return -1;
    if (x) *x = PdfResolutionToInt(info.resolutionX);
    if (y) *y = PdfResolutionToInt(info.resolutionY);
    return 1;
}
