// ConvAddImageFile: one image file of any supported format becomes page content.
#include <cstdint>
#include <optional>
#include <string>

#include "api/conv.h"
#include "api/conv_document.h"
#include "api/entry_guard.h"
#include "api/format_detect.h"
#include "api/image_failures.h"
#include "api/place_image.h"
#include "api/plugin_bridge.h"
#include "api/tiff_pages.h"
#include "imaging/image_library.h"
#include "platform/files.h"
#include "platform/temp_dir.h"

namespace tess::api {

namespace {

using tess::imaging::Image;
using tess::imaging::ImageFormat;

int AddJpeg(int handle, ConvDocument& doc, const std::string& path, const FileHead& head) {
    if (doc.jpegQuality < 1 || doc.jpegQuality > 100)
        return ConvPlaceImageFile(doc, path, 0, &head);
    tess::platform::TempFile temp(std::to_string(handle) + "aap");
    if (!temp.ok()) {
        ConvRecordTempFileFailure(temp);
        return 0;
    }
    Image image;
    if (!image.Load(path, ImageFormat::kJpeg, 0) || !image.valid()) return 0;
    image.set_jpeg_quality(doc.jpegQuality);
    if (!image.SaveJpeg(temp.path())) {
        ConvRecordSaveFailure(temp);
        return 0;
    }
    image.Clear();
    return ConvPlaceImageFile(doc, temp.path());
}

int AddThroughPlugin(int handle, ConvDocument& doc, const std::string& path) {
    std::string tiff;
    const int converted = ConvPluginTiffOf(handle, doc, path, tiff);
    if (converted < 0) return converted;
    if (tiff.empty()) return 0;
    return ConvAddTiffPages(handle, doc, tiff);
}

// Formats the image library decodes: re-encoded as JPEG or Group 4 TIFF. No result
// when the file goes to the plug-in instead (unreadable here, or several frames).
std::optional<int> AddThroughLibrary(int handle, ConvDocument& doc, const std::string& path,
                                     int format) {
    tess::imaging::ImageHeader header;
    if (!tess::imaging::ReadImageHeader(path, static_cast<ImageFormat>(format), &header) ||
        header.frames > 1)
        return std::nullopt;
    if (doc.imageFirstPage > 0 && doc.imagePageCount > 0) {
        int64_t last = int64_t{doc.imageFirstPage} + doc.imagePageCount - 1;
        if (last > 1) return -1;
    }
    tess::platform::TempFile temp(std::to_string(handle) + "aap");
    if (!temp.ok()) {
        ConvRecordTempFileFailure(temp);
        return 0;
    }
    Image image;
    if (!image.Load(path, static_cast<ImageFormat>(format), 0) || !image.valid()) return 0;
    bool saved = false;
    const int bpp = image.bits_per_pixel();
    if (bpp == 24 || (bpp == 8 && image.IsGreyRamp())) {
        image.set_jpeg_quality(CONV_DEFAULT_JPEG_QUALITY);
        saved = image.SaveJpeg(temp.path());
    } else if (image.IsBlackAndWhite()) {
        image.set_tiff_compression(tess::imaging::kTiffGroup4);
        saved = image.SaveTiff(temp.path());
    } else {
        // Any other image (a palette of colours, two colours that are not black and
        // white) becomes a JPEG at the library's own quality: in colour, or in 8-bit
        // grey when a side is above 10,000 pixels, which holds the decoded page in a
        // third of the memory that colour would take.
        if (image.width() > 10000 || image.height() > 10000)
            image.ConvertToGrey();
        else
            image.ConvertTo24();
        saved = image.SaveJpeg(temp.path());
    }
    image.Clear();
    if (!saved) {
        ConvRecordSaveFailure(temp);
        return 0;
    }
    return ConvPlaceImageFile(doc, temp.path());
}

}  // namespace

}  // namespace tess::api

using namespace tess::api;

namespace {

int AddFile(int handle, ConvDocument& doc, const std::string& file) {
    // Folders, pipes, devices and kernel files are no images (a pipe would block the
    // reader), and are not handed to the plug-in either. The head is read with that
    // test, once, and serves every later look at it.
    FileHead head;
    if (!ReadImageFileHead(file, head)) {
        ConvRecordFailure("not a readable image file");
        return 0;
    }
    // No format has an image of no bytes: the plug-in is not asked either.
    if (head.size == 0) {
        ConvRecordFailure(tess::platform::kFileIsEmpty);
        return 0;
    }
    const int format = DetectImageFormat(file, head);
    switch (format) {
        case CONV_FORMAT_JPEG:
            return AddJpeg(handle, doc, file, head);
        case CONV_FORMAT_TIFF:
            return ConvAddTiffPages(handle, doc, file, &head);
        case CONV_FORMAT_GIF:
        case CONV_FORMAT_PSD:
        case CONV_FORMAT_UNKNOWN:
            return AddThroughPlugin(handle, doc, file);
        default: {
            const std::optional<int> placed = AddThroughLibrary(handle, doc, file, format);
            return placed ? *placed : AddThroughPlugin(handle, doc, file);
        }
    }
}

}  // namespace

int ConvAddImageFile(int handle, const char* path) try {
    ConvRecordFailure("");
    ConvDocument* doc = ConvDocumentOf(handle);
    if (!doc) return 0;
    if (!path || !*path) return ConvRefused("no file named");
    const bool page_was_open = doc->pageOpen != 0;
    const int placed = AddFile(handle, *doc, path);
    // A bookmark waiting for a page that this image was to make must not name the
    // next page instead.
    if (placed != 1 && !page_was_open && !doc->pageOpen) doc->bookmarkText.clear();
    // The reason stays for the caller: the engine's or the plug-in's where they gave
    // one (recorded on the way), else the image library's.
    if (placed != 1 && ConvLastFailureRecord().cause.empty()) {
        const std::string& decoder = tess::imaging::LastImageFailure();
        ConvRecordFailure(placed == -1       ? "page range outside the image"
                          : !decoder.empty() ? decoder.c_str()
                                             : "the image could not be placed");
    }
    return placed;
} catch (...) {
    return ConvThrown(0);
}
