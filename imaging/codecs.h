#pragma once
// The decoders and encoders behind Image and ReadImageHeader, one file per library.
#include <functional>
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
// Keeps the system refusing to create or write `path`, a file being written:
// `what` ("cannot write") and the system's words for `error` become the reason,
// and `path` the failure's file (see LastImageFailureFile). Answers false.
bool FailedWriting(const std::string& path, const char* what, int error) noexcept;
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
int TiffCountPages(const std::string& path, TiffChainBreak* cut_short);
// Opens `path` at its first page; nullptr when it is not a readable TIFF file.
std::unique_ptr<image_readers::TiffFile> TiffOpenForRead(const std::string& path);
// Decodes the current directory of `file`.
bool TiffLoadCurrent(image_readers::TiffFile& file, Image* image);
bool TiffPageTagsAt(const std::string& path, int page_index, image_readers::TiffPageTags* tags);
// Writes `image` as the current directory of an open libtiff handle.
bool TiffWriteDirectory(void* tiff, const Image& image);
// libtiff's messages about the file, and the errno of the first read, write or seek
// of it that the system refused, go to `*target`, which must outlive the handle. On
// failure (nullptr) `target->error` is the system's reason when it gave one.
void* TiffOpenForWrite(const std::string& path, TiffWriteTarget* target);
bool TiffCloseWritten(void* tiff);  // closes; false when the flush failed

// Turns a page decoded in the order its rows and columns are stored to stand as
// its Orientation tag says (tiff_orientation.cpp); pages stored by columns swap
// their width and height. Nothing to do for an upright page.
bool TurnUpright(Image* image, const image_readers::TiffPageTags& p);

// The direct decoders of 8-bit TIFF pages (tiff_rows.cpp): strips or tiles read
// straight into the image's rows, without libtiff's RGBA raster. TiffRowsApply says
// whether a page of the open handle is one of theirs.
bool TiffRowsApply(void* tiff, const image_readers::TiffPageTags& p);
bool TiffLoadRows(void* tiff, const image_readers::TiffPageTags& p, Image* image);

// The direct readers of JPEG, PNG, GIF and BMP files answer kNotMine for files they leave to
// the codec module's reader (kinds whose conventions only it knows).
enum class DirectRead { kDone, kFailed, kNotMine };

// What the header of such a file says (plain_image.cpp): one image of this size,
// resolution and decoded depth.
struct PlainFacts {
    uint64_t width = 0, height = 0;
    double xdpi = 0, ydpi = 0;
    int depth = 0;  // bits per pixel of the decoded image: 1, 4, 8 or 24
};
// Why an image of this size is refused: its pixel size and the limits.
std::string SizeOutOfRange(uint64_t width, uint64_t height);
// kDone with `header` filled, or kFailed when the size is out of range.
DirectRead HeaderFromFacts(const PlainFacts& facts, ImageHeader* header);
// Allocates `image` for these facts; false with the reason when they do not fit.
bool AllocateForFacts(const PlainFacts& facts, Image* image);
// The depth a palette of `colours` entries is held at.
int PaletteDepth(size_t colours);
// Stores one row of palette indices, one a byte, into an image row (zeroed) of
// `depth` bits a pixel; with `greys` (an 8-bit table of greys) each index becomes
// its grey value.
void StoreIndexRow(const uint8_t* indices, size_t width, int depth, const Rgb* greys, uint8_t* row);

// libjpeg-turbo (jpeg_codec.cpp). JpegEncodeFile saves a grey-ramp or 24-bit opaque
// image as a baseline JPEG file. The readers take grey and colour JPEG; CMYK, YCCK
// and 12-bit files and streams libjpeg cannot read at all are not their own.
bool JpegEncodeFile(const Image& image, int quality, const std::string& path);
DirectRead JpegReadHeader(const std::string& data, ImageHeader* header);
DirectRead JpegLoad(const std::string& data, Image* image);

// libpng (png_codec.cpp): 8-bit grey, RGB and RGBA, 1-bit grey and palette images
// without a transparency chunk; the other kinds are not its own.
DirectRead PngReadHeader(const std::string& data, ImageHeader* header);
DirectRead PngLoad(const std::string& data, Image* image);

// giflib (gif_codec.cpp): every GIF whose frames each have a colour table. The
// header counts the frames without decoding them and describes the first; GifLoad
// decodes one frame as it stands; GifForEachFrame hands `page` the frames drawn one
// over the other as an animation shows them, stopping with kFailed when `page`
// answers false.
DirectRead GifReadHeader(const std::string& data, ImageHeader* header);
DirectRead GifLoad(const std::string& data, int frame, Image* image);
DirectRead GifForEachFrame(const std::string& data, const std::function<bool(Image&)>& page);
// Whether giflib (opened on first need, giflib_binding.cpp) can be loaded; otherwise
// `*why` says why.
bool GiflibAvailable(std::string* why);

// Our own reader (bmp_codec.cpp): Windows bitmaps of 1, 4, 8 and 24 bits, the 4- and
// 8-bit ones also run-length coded; bit-field, 16- and 32-bit and OS/2 bitmaps are
// not its own.
DirectRead BmpReadHeader(const std::string& data, ImageHeader* header);
DirectRead BmpLoad(const std::string& data, Image* image);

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

// Our own readers (small_readers.cpp).
bool PgxReadHeader(const std::string& data, ImageHeader* header);
bool PgxLoad(const std::string& data, Image* image);
// A headerless DIB (BITMAPINFOHEADER first) with a BMP file header put in front;
// empty when the data is no such DIB.
std::string DibToBmp(const std::string& data);

}  // namespace tess::imaging::detail
