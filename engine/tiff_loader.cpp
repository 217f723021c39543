// The TIFF loader: one page of a TIFF file as banded pass-through XObjects (CCITT,
// LZW, Deflate and PackBits strips copied unchanged) or as one decoded XObject.
#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/document.h"
#include "engine/image_file.h"
#include "engine/image_options.h"
#include "engine/image_sources.h"
#include "image_readers/tiff_file.h"
#include "image_readers/tiff_keep.h"
#include "image_readers/tiff_page.h"

using namespace tess::engine;
using namespace tess::image_readers;

namespace {

// Hands out exactly one strip: the band's own.
class StripSource : public PdfImageSource {
  public:
    StripSource(TiffStripReader& reader, uint32_t band) : reader_(reader), band_(band) {}
    bool Next(std::vector<uint8_t>& chunk) override {
        if (done_) return false;
        done_ = true;
        return reader_.Read(band_, chunk);
    }

  private:
    TiffStripReader& reader_;
    uint32_t band_;
    bool done_ = false;
};

bool ApplyTiffOption(PdfDocument* document, PdfImage& image, const char* option, int parameter) {
    // "ignoremask" asks for no mask from the image's own transparency; a page has
    // none to ignore.
    if (!*option || std::strcmp(option, "page") == 0 || std::strcmp(option, "ignoremask") == 0)
        return true;
    if (std::strcmp(option, "colorize") == 0) return PdfApplyColorize(document, image, parameter);
    if (std::strcmp(option, "mask") == 0) return PdfApplyStencil(document, image);
    if (std::strcmp(option, "masked") == 0) {
        if (image.stripCount != 1) {
            PdfErrorHook(document, kPdfErrArgument, "masked image has several bands");
            return false;
        }
        return PdfApplyMasked(document, image, parameter);
    }
    if (std::strcmp(option, "invert") == 0) {
        image.invert = !image.invert;
        return true;
    }
    PdfErrorHook(document, kPdfErrArgument, "option %s", option);
    return false;
}

int Fail(PdfDocument* document, const char* fileName, const std::string& why) {
    PdfFileErrorHook(document, kPdfErrFile, fileName, true, "%s", why.c_str());
    return -1;
}

}  // namespace

int PdfLoadTiffImage(PdfDocument* document, int index, const char* fileName, const char* options,
                     int parameter) {
    const bool paged = std::strcmp(options, "page") == 0;
    if (paged && parameter < 1) return Fail(document, fileName, "no such page");
    // Usually the handle the page-size query and the probe left at this page.
    std::string why;
    BorrowedTiffFile file = BorrowTiffFile(fileName, paged ? parameter - 1 : 0, &why);
    if (!file) return Fail(document, fileName, why);

    const TiffPageTags info = ReadTiffPageTags(file->get());
    TiffPlan plan = PlanTiffPage(info);
    if (plan.route == TiffRoute::kRefuse) return Fail(document, fileName, plan.reason);
    if (!TiffDataCoversPage(file->get(), info, file->file_size()))
        return Fail(document, fileName, "page larger than its data");

    // Strips are read once before anything is written, so that a damaged strip
    // refuses the page instead of leaving an empty band in the file.
    TiffStripReader strips(file->get(), file->file_size(), info);
    if (plan.route == TiffRoute::kPass) {
        switch (strips.CheckAll(plan.filter)) {
            case StripCheck::kFail:
                return Fail(document, fileName, "unreadable strip");
            case StripCheck::kDecodeInstead:
                plan = PlanTiffPage(info, true);
                if (plan.route == TiffRoute::kRefuse) return Fail(document, fileName, plan.reason);
                break;
            case StripCheck::kOk:
                break;
        }
    }
    const bool pass = plan.route == TiffRoute::kPass;

    PdfImage& image = document->images.images[static_cast<size_t>(index)];
    image.width = static_cast<float>(info.width);
    image.height = static_cast<float>(info.height);
    image.components = plan.components;
    image.bitsPerComponent = plan.bitsPerComponent;
    image.colorSpace = plan.colorSpace;
    image.filter = plan.filter;
    image.predictor = plan.predictor;
    image.invert = plan.invert ? 1 : 0;
    image.decodeParms = plan.decodeParms;
    image.passThrough = pass ? 1 : 0;
    double x, y;
    TiffLoaderResolution(info, &x, &y);
    image.resolutionX = static_cast<float>(x);
    image.resolutionY = static_cast<float>(y);

    const uint32_t rows = info.height;
    uint32_t perStrip =
        info.rowsPerStrip == 0 || info.rowsPerStrip > rows ? rows : info.rowsPerStrip;
    const uint32_t bands = pass ? (rows + perStrip - 1) / perStrip : 1;
    image.stripCount = static_cast<int32_t>(bands);
    image.rowsPerStrip = static_cast<int32_t>(pass ? perStrip : rows);

    if (pass && plan.colorSpace == kSpaceIndexed) {
        if (!ReadTiffPalette(file->get(), plan.bitsPerComponent, image.palette))
            return Fail(document, fileName, "unreadable colour map");
        image.paletteSize = 1 << plan.bitsPerComponent;
    }
    if (!ApplyTiffOption(document, image, options, parameter)) return -1;

    std::vector<uint8_t> pixels;
    if (!pass) {
        // Decoding leaves state on the handle that the next reader must not meet.
        file.get_deleter().keep = false;
        std::string error;
        if (!DecodeTiffPage(file->get(), info, plan, pixels, error))
            return Fail(document, fileName, error);
    }

    image.inUse = 1;
    image.fileName = fileName;
    if (pass) {
        int32_t firstRow = 0;
        uint32_t done = 0;
        for (uint32_t band = 0; band < bands; ++band, done += perStrip) {
            image.height = static_cast<float>(std::min(perStrip, rows - done));
            StripSource source(strips, band);
            image.source = &source;
            PdfWriteImageXObject(document, index, band == 0);
            if (band == 0) firstRow = image.xobjectRef;
        }
        image.height = static_cast<float>(rows);
        image.xobjectRef = firstRow;
    } else {
        PdfMemoryImageSource source(pixels.data(), pixels.size());
        image.source = &source;
        PdfWriteImageXObject(document, index, true);
    }
    image.source = nullptr;
    image.palette = {};
    return index;
}

int PdfCountTiffPages(PdfDocument* document, const char* fileName) try {
    if (!PdfIsValid(document) || !fileName) return -1;
    BorrowedTiffFile file = BorrowTiffFile(fileName);
    if (!file) return -1;
    return std::min(file->CountPages(), 32767);
} catch (...) {
    return PdfThrown(document, -1);
}

namespace {

// Pages 0 and 1 are the first page; a negative page is refused.
BorrowedTiffFile OpenTiffPage(const char* fileName, int page) {
    if (!fileName || page < 0) return nullptr;
    return BorrowTiffFile(fileName, page >= 2 ? page - 1 : 0);
}

}  // namespace

int PdfGetTiffSize(PdfDocument* document, const char* fileName, int page, int32_t* width,
                   int32_t* height) {
    BorrowedTiffFile file = OpenTiffPage(fileName, page);
    if (!file) return -1;
    const TiffPageTags info = ReadTiffPageTags(file->get());
    if (width) *width = static_cast<int32_t>(info.width);
    if (height) *height = static_cast<int32_t>(info.height);
    return 1;
}

int PdfGetTiffResolution(PdfDocument* document, const char* fileName, int page, int32_t* x,
                         int32_t* y) {
    BorrowedTiffFile file = OpenTiffPage(fileName, page);
    if (!file) return -1;
    double rx, ry;
    TiffQueryResolution(ReadTiffPageTags(file->get()), &rx, &ry);
    if (x) *x = PdfResolutionToInt(rx);
    if (y) *y = PdfResolutionToInt(ry);
    return 1;
}
