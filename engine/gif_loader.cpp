// The GIF loader: the first image, its LZW data re-packed for the PDF LZW filter
// (/EarlyChange 0), its colour table as an indexed palette, its transparent index as
// a colour-key mask.
#include <cstring>

#include "engine/document.h"
#include "engine/image_file.h"
#include "engine/image_options.h"
#include "image_readers/gif_reader.h"

using namespace tess::engine;
using namespace tess::image_readers;

namespace {

class LzwSource : public PdfImageSource {
  public:
    explicit LzwSource(std::FILE* file) : stream_(file) {}
    bool Next(std::vector<uint8_t>& chunk) override { return stream_.Next(chunk); }

  private:
    GifLzwStream stream_;
};

}  // namespace

int PdfLoadGifImage(PdfDocument* document, int index, const char* fileName, const char* options,
                    int parameter) {
    PdfImage& image = document->images.images[static_cast<size_t>(index)];
    bool ignoreMask = false;
    if (std::strcmp(options, "masked") == 0) {
        if (!PdfApplyMasked(document, image, parameter)) return -1;
    } else if (std::strcmp(options, "ignoremask") == 0) {
        ignoreMask = true;
    } else if (*options) {
        // "mask" included: a GIF is never a stencil mask. Reported and ignored.
        PdfErrorHook(document, kPdfErrArgument, "option %s", options);
    }

    tess::platform::CFile file = PdfOpenImageInput(fileName);
    GifInfo info;
    std::string error = "cannot open the file";
    if (!file || !ReadGifHeader(file.get(), info, error)) {
        PdfFileErrorHook(document, kPdfErrFile, fileName, true, "%s", error.c_str());
        return -1;
    }
    image.width = static_cast<float>(info.width);
    image.height = static_cast<float>(info.height);
    image.bitsPerComponent = 8;
    image.components = 1;
    image.colorSpace = kSpaceIndexed;
    image.paletteSize = info.paletteSize;
    image.palette = std::move(info.palette);
    image.resolutionX = static_cast<float>(info.resolutionX);
    image.resolutionY = static_cast<float>(info.resolutionY);
    // "ignoremask" means no mask at all, whatever the file says.
    if (info.transparent && !ignoreMask) {
        image.colorKeyMask = 1;
        image.colorKey[0] = static_cast<uint8_t>(info.transparentIndex);
    }
    image.filter = kFilterLzw;
    image.passThrough = 1;
    image.decodeParms = "/EarlyChange 0";

    image.inUse = 1;
    image.fileName = fileName;
    LzwSource source(file.get());
    image.source = &source;
    PdfWriteImageXObject(document, index, true);
    image.source = nullptr;
    image.palette = {};
    return index;
}
