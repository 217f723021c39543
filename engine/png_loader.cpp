// The PNG loader: IDAT data of plain PNGs (8 bits or less, no alpha, not interlaced)
// passed through under FlateDecode with the PNG predictors; other PNGs decoded.
#include <cstring>

#include "engine/document.h"
#include "engine/image_file.h"
#include "engine/image_options.h"
#include "engine/image_sources.h"
#include "image_readers/png_reader.h"
#include "platform/files.h"

using namespace tess::engine;
using namespace tess::image_readers;

namespace {

// The image data of consecutive IDAT chunks, read from the file chunk by chunk.
class IdatSource : public PdfImageSource {
  public:
    IdatSource(std::FILE* file, const std::vector<PngIdatChunk>& chunks)
        : file_(file), chunks_(chunks) {}
    bool Next(std::vector<uint8_t>& chunk) override {
        while (next_ < chunks_.size() && left_ == 0) {
            left_ = chunks_[next_].length;
            if (std::fseek(file_, static_cast<long>(chunks_[next_].offset), SEEK_SET) != 0)
                return false;
            ++next_;
        }
        if (left_ == 0) return false;
        chunk.resize(std::min<size_t>(left_, kImageChunkSize));
        const size_t n = std::fread(chunk.data(), 1, chunk.size(), file_);
        chunk.resize(n);
        left_ = n == 0 ? 0 : left_ - static_cast<uint32_t>(n);
        return n > 0;
    }

  private:
    std::FILE* file_;
    const std::vector<PngIdatChunk>& chunks_;
    size_t next_ = 0;
    uint32_t left_ = 0;
};

}  // namespace

int PdfLoadPngImage(PdfDocument* document, int index, const char* fileName, const char* options,
                    int parameter) {
    PngInfo info;
    std::string error;
    if (!ReadPngInfo(fileName, info, error)) {
        PdfFileErrorHook(document, kPdfErrFile, fileName, true, "%s", error.c_str());
        return -1;
    }
    if (!PngDataCoversImage(info, tess::platform::RegularFileSize(fileName))) {
        PdfFileErrorHook(document, kPdfErrFile, fileName, true, "image larger than its data");
        return -1;
    }
    PdfImage& image = document->images.images[static_cast<size_t>(index)];
    image.width = static_cast<float>(info.width);
    image.height = static_cast<float>(info.height);
    image.bitsPerComponent = info.bitsPerComponent;
    image.components = info.components;
    image.colorSpace = info.colorSpace;
    image.palette = info.palette;
    image.paletteSize = static_cast<int32_t>(info.palette.size() / 3);
    image.resolutionX = static_cast<float>(info.resolutionX);
    image.resolutionY = static_cast<float>(info.resolutionY);

    bool ok = true, ignoreMask = false;
    if (std::strcmp(options, "colorize") == 0) {
        ok = PdfApplyColorize(document, image, parameter);
    } else if (std::strcmp(options, "mask") == 0) {
        ok = PdfApplyStencil(document, image);
    } else if (std::strcmp(options, "masked") == 0) {
        ok = PdfApplyMasked(document, image, parameter);
    } else if (std::strcmp(options, "ignoremask") == 0) {
        ignoreMask = true;
    } else if (*options) {
        PdfErrorHook(document, kPdfErrArgument, "option %s", options);
        ok = false;
    }
    if (!ok) return -1;
    if (info.hasColorKey && !ignoreMask && image.colorSpace != kSpaceStencil) {
        image.colorKeyMask = 1;
        std::memcpy(image.colorKey, info.colorKey, 3);
    }

    std::vector<PngIdatChunk> idat;
    std::vector<uint8_t> pixels;
    tess::platform::CFile file;
    if (FindPngPassThroughData(fileName, idat, error)) {
        file = PdfOpenImageInput(fileName);
        if (!file) return -1;
        image.passThrough = 1;
        image.filter = kFilterFlate;
        image.predictor = 15;
    } else {
        size_t rowBytes = 0;
        // A chunk walk that failed (rather than declined) means damaged data.
        if (!error.empty() || !DecodePng(fileName, pixels, rowBytes, error)) {
            PdfFileErrorHook(document, kPdfErrFile, fileName, true, "%s", error.c_str());
            return -1;
        }
    }

    image.inUse = 1;
    image.fileName = fileName;
    IdatSource idatSource(file.get(), idat);
    PdfMemoryImageSource decoded(pixels.data(), pixels.size());
    image.source = image.passThrough ? static_cast<PdfImageSource*>(&idatSource) : &decoded;
    PdfWriteImageXObject(document, index, true);
    image.source = nullptr;
    image.palette = {};
    return index;
}

int PdfGetPngSize(PdfDocument*, const char* fileName, int, int32_t* width, int32_t* height) {
    PngInfo info;
    std::string error;
    if (!fileName || !ReadPngInfo(fileName, info, error)) return -1;
    if (width) *width = static_cast<int32_t>(info.width);
    if (height) *height = static_cast<int32_t>(info.height);
    return 1;
}

int PdfGetPngResolution(PdfDocument*, const char* fileName, int, int32_t* x, int32_t* y) {
    PngInfo info;
    std::string error;
    if (!fileName || !ReadPngInfo(fileName, info, error)) return -1;
    if (x) *x = PdfResolutionToInt(info.resolutionX);
    if (y) *y = PdfResolutionToInt(info.resolutionY);
    return 1;
}
