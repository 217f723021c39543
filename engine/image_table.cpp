// The image table: opening by kind, drawing, closing and the page's XObject resources.
#include "engine/image_table.h"

#include <cmath>
#include <cstring>

#include "engine/document.h"

using namespace tess::engine;

namespace {

constexpr size_t kInitialImages = 128;

const char* KindTypeName(int kind) {
    switch (kind) {
        case kPdfImageTiff:
            return "tiff";
        case kPdfImageJpeg:
            return "jpeg";
        case kPdfImageGif:
            return "gif";
        case kPdfImagePng:
            return "png";
        default:
            return nullptr;
    }
}

bool ValidIndex(PdfDocument* document, int index) {
    return index >= 0 && static_cast<size_t>(index) < document->images.images.size();
}

}  // namespace

void PdfClearImage(PdfImage& image) {
    image = PdfImage{};
}

namespace tess::engine {

void PdfResetImages(PdfDocument* document) {
    document->images.images.assign(kInitialImages, PdfImage{});
    document->images.refs.clear();
    document->images.refs.reserve(kInitialImages);
}

void PdfFreeImages(PdfDocument* document) {
    document->images.images = {};
    document->images.refs = {};
}

PdfImage* PdfGetOpenImage(PdfDocument* document, int index) {
    if (!PdfIsValid(document) || !ValidIndex(document, index)) return nullptr;
    PdfImage& image = document->images.images[static_cast<size_t>(index)];
    return image.inUse ? &image : nullptr;
}

bool PdfIsStencilMask(PdfDocument* document, int index) {
    const PdfImage* mask = PdfGetOpenImage(document, index);
    return mask && mask->colorSpace == tess::image_readers::kSpaceStencil && mask->stripCount == 1;
}

}  // namespace tess::engine

int32_t PdfAddXObjectRef(PdfDocument* document, int kind, int32_t objectNumber) {
    if (objectNumber == 0) objectNumber = PdfBeginObject(document, 0);
    PdfXObjectRef ref;
    ref.objectNumber = objectNumber;
    ref.kind = kind;
    document->images.refs.push_back(ref);
    return static_cast<int32_t>(document->images.refs.size() - 1);
}

int PdfOpenImage(PdfDocument* document, const char* type, const char* fileName, const char* options,
                 int parameter) try {
    if (!PdfIsValid(document)) return -1;
    if (!type || !*type || !fileName || !*fileName) return -1;
    // Without an output there is nowhere to write the XObject.
    if (!PdfCheckScope(document, kPdfScopeDocument | kPdfScopePage)) return -1;
    if (!options) options = "";
    if (std::strcmp(options, "masked") == 0 && document->compatibility == kPdf12)
        PdfErrorHook(document, kPdfErrState, "masked images need PDF 1.3");

    std::vector<PdfImage>& images = document->images.images;
    if (images.empty()) images.resize(kInitialImages);
    size_t index = 0;
    while (index < images.size() && images[index].inUse) ++index;
    if (index == images.size()) images.resize(images.size() * 2);
    PdfClearImage(images[index]);

    const int i = static_cast<int>(index);
    int result;
    if (PdfCompareNoCase(type, "png") == 0) {
        result = PdfLoadPngImage(document, i, fileName, options, parameter);
    } else if (PdfCompareNoCase(type, "gif") == 0) {
        result = PdfLoadGifImage(document, i, fileName, options, parameter);
    } else if (PdfCompareNoCase(type, "tiff") == 0) {
        result = PdfLoadTiffImage(document, i, fileName, options, parameter);
    } else if (PdfCompareNoCase(type, "jpeg") == 0) {
        result = PdfLoadJpegImage(document, i, fileName, options, parameter);
    } else {
        PdfErrorHook(document, kPdfErrArgument, "unknown image type %s (%s)", type, fileName);
        result = -1;
    }
    if (result == -1) PdfClearImage(document->images.images[index]);
    return result;
} catch (...) {
    return PdfThrown(document, -1);
}

int PdfOpenImageFile(PdfDocument* document, int kind, const char* fileName) try {
    if (!PdfIsValid(document)) return -1;
    const char* type = KindTypeName(kind);
    if (!type) return -1;
    return PdfOpenImage(document, type, fileName, document->ignoreImageMask ? "ignoremask" : "", 0);
} catch (...) {
    return PdfThrown(document, -1);
}

int PdfOpenImagePage(PdfDocument* document, int kind, const char* fileName, int page) try {
    if (!PdfIsValid(document)) return -1;
    const char* type = KindTypeName(kind);
    if (!type) return -1;
    if (kind == kPdfImageTiff) return PdfOpenImage(document, type, fileName, "page", page);
    return PdfOpenImage(document, type, fileName, "", 0);
} catch (...) {
    return PdfThrown(document, -1);
}

void PdfPlaceImage(PdfDocument* document, int index, float x, float y, float scale) try {
    if (!PdfIsValid(document)) return;
    if (!ValidIndex(document, index)) {
        PdfErrorHook(document, kPdfErrArgument, "image %d", index);
        return;
    }
    PdfImage& image = document->images.images[static_cast<size_t>(index)];
    // A closed record names no XObject of its own: drawing it would draw whatever
    // reference row it last held.
    if (!image.inUse) {
        PdfErrorHook(document, kPdfErrArgument, "image %d is not open", index);
        return;
    }
    if (PdfCurrentScope(document) != kPdfScopePage) {
        PdfCheckScope(document, kPdfScopePage);
        return;
    }
    if (std::fabs(scale) < 0.000015f) PdfErrorHook(document, kPdfErrArgument, "scale %f", scale);

    using namespace tess::image_readers;
    int& procSet = document->page.procSet;
    switch (image.colorSpace) {
        case kSpaceGray:
        case kSpaceStencil:
            procSet |= 1;
            break;
        case kSpaceRgb:
        case kSpaceCmyk:
            procSet |= 2;
            break;
        case kSpaceIndexed:
            procSet |= 2 | 4;
            break;
        default:
            if (image.colorSpace < kSpaceTableBase)
                PdfErrorHook(document, kPdfErrInternal, "colour space %d", image.colorSpace);
            break;
    }
    PdfEndText(document);
    PdfBeginContentStream(document);

    if (image.stripCount == 1) image.rowsPerStrip = static_cast<int32_t>(image.height);
    if (!(image.height > 0) || image.rowsPerStrip < 1) return;
    std::vector<PdfXObjectRef>& refs = document->images.refs;
    const double height = image.height, width = image.width, perStrip = image.rowsPerStrip;
    size_t row = static_cast<size_t>(image.xobjectRef);
    for (double done = 0; done < height && row < refs.size(); done += perStrip, ++row) {
        const double h = done + perStrip > height ? height - done : perStrip;
        PdfWriteString(document, "q ");
        const double a = scale * width, d = scale * h, f = scale * (height - done - h) + y;
        if (a != 1 || d != 1 || x != 0 || f != 0)
            PdfPrintf(document, "%f %f %f %f %f %f cm ", a, 0.0, 0.0, d, static_cast<double>(x), f);
        PdfPrintf(document, "/I%d Do ",
                  PdfResourceNumber(document, PdfResourceKind::kImage, static_cast<int32_t>(row)));
        refs[row].flags |= kXObjectUsedOnPage;
        if (image.maskImage != -1) {
            if (const PdfImage* mask = PdfGetOpenImage(document, image.maskImage))
                refs[static_cast<size_t>(mask->xobjectRef)].flags |= kXObjectUsedOnPage;
        }
        PdfWriteString(document, "Q ");
    }
} catch (...) {
    PdfThrown(document);
}

void PdfCloseImage(PdfDocument* document, int index) try {
    if (!PdfIsValid(document)) return;
    PdfCheckScope(document, kPdfScopeDocument | kPdfScopePage);
    if (!ValidIndex(document, index)) {
        PdfErrorHook(document, kPdfErrArgument, "image %d", index);
        return;
    }
    PdfImage& image = document->images.images[static_cast<size_t>(index)];
    if (!image.inUse) PdfErrorHook(document, kPdfErrArgument, "image %d is not open", index);
    PdfClearImage(image);
} catch (...) {
    PdfThrown(document);
}

void PdfWriteXObjectResources(PdfDocument* document) {
    bool any = false;
    std::vector<PdfXObjectRef>& refs = document->images.refs;
    for (size_t row = 0; row < refs.size(); ++row) {
        if (!(refs[row].flags & kXObjectUsedOnPage)) continue;
        if (!any) PdfWriteString(document, "/XObject  <<");
        any = true;
        PdfPrintf(document, "/I%d %ld 0 R ",
                  PdfResourceNumber(document, PdfResourceKind::kImage, static_cast<int32_t>(row)),
                  PdfWrittenNumber(document, refs[row].objectNumber));
        refs[row].flags &= ~kXObjectUsedOnPage;
    }
    if (any) PdfWriteString(document, ">> ");
}
