// Image files of any content, as the converter meets them, through both layers that
// read them:
// - the PDF engine: the size and resolution queries and the loaders that place TIFF,
//   JPEG, GIF and PNG files in a document (pass-through or decoded), every input
//   tried as each of the four kinds and a TIFF file page by page, into a document
//   kept in memory;
// - the image library: the header and the frames of the file under every format it
//   reads itself (TIFF pages, JPEG, PNG, BMP and headerless DIB, GIF frames and the
//   drawn pages of an animation), and the decoded frames turned to 24 bits.
// The codec module (GraphicsMagick and the rest) is never opened, and the fuzz build
// makes none: a file that only it would read fails where the library would fall
// through to it.
#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/pdf.h"
#include "engine/pdf_images.h"
#include "fuzz_input_file.h"
#include "image_readers/tiff_page.h"
#include "imaging/codecs.h"
#include "imaging/image_library.h"

namespace {

using tess::imaging::Image;
using tess::imaging::ImageFormat;
using tess::imaging::ImageHeader;

// Work per input stays in milliseconds: a frame whose header the readers accept
// with more pixels than this is left alone, and only the first few pages or frames
// of a file are read. A frame whose header is refused is loaded all the same: the
// loader must refuse it as cheaply.
constexpr int64_t kMaxPixels = int64_t{1} << 20;
constexpr int kMaxPages = 4;

bool WorthLoading(bool header_read, int64_t width, int64_t height) {
    return !header_read || width * height <= kMaxPixels;
}

void EngineReads(const char* path) {
    PdfDocumentPtr document(PdfCreateDocument(nullptr));
    if (!document) return;
    PdfBeginPage(document.get(), 200, 200);
    for (int kind : {kPdfImageTiff, kPdfImageJpeg, kPdfImageGif, kPdfImagePng}) {
        // The first page is opened even when the pages cannot be counted.
        const int pages =
            kind == kPdfImageTiff ? std::max(PdfCountTiffPages(document.get(), path), 1) : 1;
        for (int page = 1; page <= pages && page <= kMaxPages; ++page) {
            int32_t width = 0, height = 0, x = 0, y = 0;
            // GIF data is passed through, never decoded; the others are decoded only
            // when their size is small.
            if (kind != kPdfImageGif && !WorthLoading(PdfGetImageSize(document.get(), path, kind,
                                                                      page, &width, &height) == 1,
                                                      width, height))
                continue;
            PdfGetImageResolution(document.get(), path, kind, page, &x, &y);
            const int image = PdfOpenImagePage(document.get(), kind, path, page);
            if (image < 0) continue;
            PdfPlaceImage(document.get(), image, 0, 0, 1);
            PdfCloseImage(document.get(), image);
        }
    }
    PdfEndPage(document.get());
    PdfFinishDocument(document.get());
}

void Decoded(Image& image) {
    Image colour(image);
    colour.ConvertTo24();
    image.IsGreyRamp();
}

void TiffReads(const std::string& path) {
    const int pages = std::max(tess::imaging::TiffPageCount(path), 1);
    tess::imaging::TiffPageReader reader;
    reader.Open(path);
    for (int page = 0; page < pages && page < kMaxPages; ++page) {
        tess::image_readers::TiffPageTags tags;
        if (!WorthLoading(tess::imaging::ReadTiffPageTags(path, page, &tags), tags.width,
                          tags.height))
            continue;
        Image image;
        if (page == 0 && image.Load(path, ImageFormat::kTiff, 0)) Decoded(image);
        if (reader.LoadPage(page, &image)) Decoded(image);
    }
}

void LibraryReads(const std::string& path, const uint8_t* data, size_t size) {
    ImageHeader header;
    tess::imaging::ReadImageHeader(path, ImageFormat::kTiff, &header);
    TiffReads(path);
    for (ImageFormat format :
         {ImageFormat::kJpeg, ImageFormat::kPng, ImageFormat::kBmp, ImageFormat::kGif}) {
        const bool read = tess::imaging::ReadImageHeader(path, format, &header);
        if (!WorthLoading(read, header.width, header.height)) continue;
        const int frames = format == ImageFormat::kGif && read ? header.frames : 1;
        for (int frame = 0; frame < frames && frame < kMaxPages; ++frame) {
            Image image;
            if (image.Load(path, format, frame)) Decoded(image);
        }
        if (format == ImageFormat::kGif) {
            int pages = 0;
            const std::string bytes(reinterpret_cast<const char*>(data), size);
            tess::imaging::detail::GifForEachFrame(bytes, [&](Image& page) {
                Decoded(page);
                return ++pages < kMaxPages;
            });
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A path that can never be opened: whatever only the codec module reads fails
    // with the module's reason instead of loading GraphicsMagick.
    tess::imaging::detail::UseCodecModuleAt("/dev/null/no-codec-module-under-fuzzing");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInputFile file(data, size);
    if (!file.ok()) return 0;
    EngineReads(file.path().c_str());
    LibraryReads(file.path(), data, size);
    // The module must not have been loaded by any path above.
    if (dlopen(tess::imaging::kCodecModuleFile, RTLD_NOW | RTLD_NOLOAD)) __builtin_trap();
    return 0;
}
