#pragma once
// The decoders and encoders behind Image and ReadImageHeader, one file per library.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "image_readers/tiff_file.h"
#include "image_readers/tiff_page.h"
#include "imaging/codec_module.h"
#include "imaging/image_library.h"
#include "platform/entry_guard.h"

namespace tess::imaging::detail {

// Keeps `reason` as the library's last failure (see LastImageFailure) and answers
// false, so that a failing step can say why in its return statement.
bool Failed(const std::string& reason) noexcept;
// Forgets the last failure: each public operation starts with none.
void ClearFailure() noexcept;

// Runs `body` and answers false for anything it throws (above all memory running
// out on a large page), keeping what was thrown as the failure: nothing thrown
// leaves the library.
template <class Body>
bool Guarded(Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return Failed(platform::ThrownReason());
    }
}

// Whether the image has any alpha below 255.
bool HasTranslucency(const Image& image);
// Blends translucent pixels over white and drops the alpha; grey-ramp images stay
// grey, every other depth becomes 24 bits.
bool FlattenOverWhite(Image* image);

// libtiff (tiff_codec.cpp)
bool TiffReadHeader(const std::string& path, ImageHeader* header);
bool TiffLoad(const std::string& path, int page_index, Image* image);
int TiffCountPages(const std::string& path);
// Opens `path` at its first page; nullptr when it is not a readable TIFF file.
std::unique_ptr<engine::TiffFile> TiffOpenForRead(const std::string& path);
// Decodes the current directory of `file`.
bool TiffLoadCurrent(engine::TiffFile& file, Image* image);
bool TiffPageTagsAt(const std::string& path, int page_index, engine::TiffPageTags* tags);
// Writes `image` as the current directory of an open libtiff handle.
bool TiffWriteDirectory(void* tiff, const Image& image);
// libtiff's messages about the file go to `*errors`, which must outlive the handle.
void* TiffOpenForWrite(const std::string& path, std::string* errors);
bool TiffCloseWritten(void* tiff);  // closes; false when the flush failed

// GraphicsMagick, OpenJPEG and LibRaw live in the codec module (codec_module.h),
// opened by the first call. CodecModule answers its table, or nullptr with the
// reason kept like any decoder's when it cannot be opened.
const CodecTable* CodecModule();

// Calls one decoder of the module, as in
// CallCodec(&CodecTable::magick_load, data, "PNG", 0, &image), and takes over the
// module's failure reason when it fails.
template <class Entry, class... Args>
bool CallCodec(Entry CodecTable::*entry, Args&&... args) {
    const CodecTable* table = CodecModule();
    if (!table) return false;
    table->clear_failure();
    if ((table->*entry)(std::forward<Args>(args)...)) return true;
    const std::string& why = table->last_failure();
    return why.empty() ? false : Failed(why);
}

// Opens the codec module from `path` alone from now on, forgetting the one opened
// before: for tests of a missing or broken module. An empty path restores the
// usual places (beside the program, then the build's library folder).
void UseCodecModuleAt(const std::string& path);

// The coder GraphicsMagick would pick by the data's signature, limited to plain
// raster formats; empty when none applies. Needs no module (image_library.cpp).
std::string MagickDetectRaster(const std::string& data);

// Our own readers (small_readers.cpp).
bool PgxReadHeader(const std::string& data, ImageHeader* header);
bool PgxLoad(const std::string& data, Image* image);
// A headerless DIB (BITMAPINFOHEADER first) with a BMP file header put in front;
// empty when the data is no such DIB.
std::string DibToBmp(const std::string& data);

}  // namespace tess::imaging::detail
