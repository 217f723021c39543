#pragma once
// The image library the Conversion API works with: it loads the input formats the
// converter accepts (TIFF and 1-bit bitmaps through libtiff, JPEG 2000 through OpenJPEG,
// camera raw through LibRaw, GIF through giflib, most others through GraphicsMagick, PGX
// and headerless DIBs through small readers of our own), holds one decoded frame in a simple
// DIB-like buffer, converts its depth and saves it as a one-page TIFF or as a JPEG file.
//
// Nothing here throws; every operation answers with a result.
//
// Pixel model (as the converter's page classes expect it):
//   bits_per_pixel() is 1, 4, 8 (palette indices) or 24 (RGB); never 16 or 32.
//   Samples deeper than 8 bits are reduced to 8; RGB, CMYK, YCbCr and Lab become 24;
//   grey images are 8 bits with a grey-ramp palette; alpha is kept apart and flattened
//   over white when the image is saved.
//
// What the Conversion API uses for each of its steps:
//   file queries (page count, size, resolution, depth): ReadImageHeader, and for
//     TIFF pages TiffPageCount and ReadTiffPageTags;
//   adding a non-TIFF file: ReadImageHeader (frames > 1 goes to the plug-in),
//     Image::Load, bits_per_pixel, IsGreyRamp, ConvertToGrey / ConvertTo24,
//     set_jpeg_quality + SaveJpeg, set_tiff_compression(kTiffGroup4) + SaveTiff;
//   TIFF re-encoding: TiffPageReader (one decoded page at a time), compression() for
//     "the page's own", Negative, set_tiff_compression + SaveTiff, or SaveJpeg;
//   skew correction (imaging/deskew/): BitonalRows, bitonal_row_bits, SetBitonalRows.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tess::image_readers {
class TiffFile;
struct TiffPageTags;
}  // namespace tess::image_readers

namespace tess::imaging {

// Format ids as the Conversion API's format detection numbers them.
enum class ImageFormat : int {
    kUnknown = -1,
    kBmp = 1,  // also OS/2 bitmaps and headerless DIBs (starting 28 00)
    kGif = 2,
    kJpeg = 3,
    kPng = 4,
    kIco = 5,
    kTiff = 6,
    kTga = 7,
    kPcx = 8,
    kWbmp = 9,
    kWmf = 10,  // Windows metafiles; EMF is not supported on Linux
    kJp2 = 11,
    kJpc = 12,
    kPgx = 13,
    kPnm = 14,
    kRas = 15,
    kMng = 17,
    kSka = 18,  // not supported on Linux: every load fails
    kRaw = 19,
    kPsd = 20,  // read only by the conversion plug-in
};

// The TIFF compression code of CCITT Group 4, for set_tiff_compression.
inline constexpr int kTiffGroup4 = 4;
// Default JPEG quality of saves (the converter relies on 90).
inline constexpr int kDefaultJpegQuality = 90;
// Decoded frames larger than this many pixels are refused.
inline constexpr int64_t kMaxPixels = int64_t{1} << 27;

// Facts read from a file's header without decoding its pixels.
struct ImageHeader {
    int width = 0;  // of the first frame
    int height = 0;
    double xdpi = 0;  // 0 when the file gives no resolution
    double ydpi = 0;
    int bits_per_pixel = 0;  // 1, 4, 8 or 24
    int frames = 0;          // 1 for a single-image file; several frames means > 1
};

// Header-only load under the given format (the file is not re-detected). For TIFF the
// frame count is the number of directories.
bool ReadImageHeader(const std::string& path, ImageFormat format, ImageHeader* header);

// Why the last operation of the library failed, as its decoder or encoder said it
// (libtiff's or GraphicsMagick's message) or in the library's own words; empty
// when the last operation succeeded or gave no reason.
const std::string& LastImageFailure();
// The file being written when that failure was the system refusing to create or
// write it (a full disk, the file-size limit); empty for any other failure.
const std::string& LastImageFailureFile();

// Where a TIFF file's chain of pages breaks off: the first page missing (from 1)
// and why it cannot be reached ("the file ends inside its page directory"); page 0
// and no cause when the chain is whole.
struct TiffChainBreak {
    int page = 0;
    std::string cause;
};

// Number of directories of a TIFF file, 0 when it is unreadable. When the file's
// chain of directories cannot be followed to its end (the file cut short inside a
// directory or inside a page's link to the next, a link past its end or back to an
// earlier page), `cut_short` (when given) says so for the page whose link is cut
// short, or else for the first page missing; else it is emptied.
int TiffPageCount(const std::string& path, TiffChainBreak* cut_short = nullptr);
// Tags of directory `page_index` (0-based), read without decoding image data; false
// when the page does not exist.
bool ReadTiffPageTags(const std::string& path, int page_index, image_readers::TiffPageTags* tags);

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// One decoded frame. Rows are stored top to bottom, each padded to a multiple of
// 32 bits; 1- and 4-bit pixels are packed most significant bits first.
class Image {
  public:
    Image() = default;

    // Decodes frame `frame` (0-based; for TIFF the directory) of a file of the given
    // format. Only that frame is decoded. Replaces whatever the image held.
    bool Load(const std::string& path, ImageFormat format, int frame = 0);
    // Makes a blank image (palette images get a black-to-white ramp).
    bool Create(int width, int height, int bits_per_pixel);
    void Clear();

    bool valid() const { return bpp_ != 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    int bits_per_pixel() const { return bpp_; }
    double xdpi() const { return xdpi_; }
    double ydpi() const { return ydpi_; }
    void set_dpi(double x, double y) { xdpi_ = x, ydpi_ = y; }
    // Frames of the file the image came from (1 for a single-image file).
    int frame_count() const { return frames_; }
    // TIFF compression code of the decoded page; 0 when it did not come from a TIFF.
    int compression() const { return compression_; }

    // Bytes of one stored row.
    size_t stride() const { return stride_; }
    uint8_t* row(int y) { return pixels_.data() + static_cast<size_t>(y) * stride_; }
    const uint8_t* row(int y) const { return pixels_.data() + static_cast<size_t>(y) * stride_; }
    const std::vector<Rgb>& palette() const { return palette_; }
    void set_palette(std::vector<Rgb> palette) { palette_ = std::move(palette); }
    // Alpha per pixel (0 transparent, 255 opaque), width * height bytes; empty when
    // the image is opaque.
    const std::vector<uint8_t>& alpha() const { return alpha_; }
    void set_alpha(std::vector<uint8_t> alpha) { alpha_ = std::move(alpha); }
    // The colour of one pixel, whatever the depth.
    Rgb PixelColor(int x, int y) const;

    // True for a palette image whose every entry i is (i, i, i).
    bool IsGreyRamp() const;
    // True for a 1-bit image whose two palette entries are black and white.
    bool IsBlackAndWhite() const;
    // To 8 bits per pixel with a grey-ramp palette (luminance).
    bool ConvertToGrey();
    // To 24 bits per pixel (RGB).
    bool ConvertTo24();
    // Inverts the stored bits of a 1-bit image and swaps its two palette entries, so
    // the image still looks the same: a TIFF saved afterwards carries the opposite
    // photometric interpretation and renders right side up. False for other depths.
    bool Negative();

    // The 1-bit bitmap for skew correction: rows of bitonal_row_bits() bits (the width
    // padded to 32), most significant bit first, a set bit being black whatever the
    // palette order. Empty for other depths.
    std::vector<uint8_t> BitonalRows() const;
    int bitonal_row_bits() const { return (width_ + 31) / 32 * 32; }
    // Puts such a bitmap back (same size); false when it does not fit the image.
    bool SetBitonalRows(const std::vector<uint8_t>& rows);

    // Compression for SaveTiff: 1, 3 (CCITT Group 3), 4 (CCITT Group 4,
    // kTiffGroup4), 5 (LZW), 7 (JPEG), 8 or 32946 (Deflate), 32773 (PackBits), or 0
    // for the page's own.
    void set_tiff_compression(int code) { tiff_compression_ = code; }
    int tiff_compression() const { return tiff_compression_; }
    // Quality 1 to 100 of SaveJpeg and of JPEG-compressed TIFF; kDefaultJpegQuality
    // until set. Values outside 1 to 100 are ignored.
    void set_jpeg_quality(int quality);
    int jpeg_quality() const { return jpeg_quality_; }

    // Saves a one-page TIFF: one strip, FillOrder 1, 8 bits per sample (1 for 1-bit
    // images), alpha flattened over white. An explicit code must suit the depth
    // (CCITT only for 1 bit, JPEG only for grey or 24 bits) or the save fails; with 0
    // the page's own compression is used where it can be written, else Group 4 for
    // 1 bit and LZW for other depths.
    bool SaveTiff(const std::string& path) const;
    // Saves a baseline JPEG at jpeg_quality(): grey-ramp images as one-component
    // grey, everything else as RGB, alpha flattened over white.
    bool SaveJpeg(const std::string& path) const;

    // For loaders: sets up the buffer (bits per pixel 1, 4, 8 or 24).
    bool Allocate(int width, int height, int bits_per_pixel);
    void set_source(int frames, int compression) { frames_ = frames, compression_ = compression; }

  private:
    // Takes the pixels and palette of `converted`, a copy at another depth, keeping
    // this image's alpha, resolution, source and save settings.
    void TakePixelsFrom(Image&& converted);

    int width_ = 0;
    int height_ = 0;
    int bpp_ = 0;
    size_t stride_ = 0;
    std::vector<uint8_t> pixels_;
    std::vector<Rgb> palette_;
    std::vector<uint8_t> alpha_;
    double xdpi_ = 0;
    double ydpi_ = 0;
    int frames_ = 1;
    int compression_ = 0;
    int tiff_compression_ = 0;
    int jpeg_quality_ = kDefaultJpegQuality;
};

// Reads the pages of one TIFF file in turn with the file kept open, so a long
// multi-page scan is walked once instead of from its start for every page. Only the
// page asked for is decoded.
class TiffPageReader {
  public:
    TiffPageReader();
    ~TiffPageReader();
    TiffPageReader(const TiffPageReader&) = delete;
    TiffPageReader& operator=(const TiffPageReader&) = delete;

    bool Open(const std::string& path);
    void Close();
    int page_count() const { return pages_; }
    // Decodes page `index` (0-based); any page costs one directory read.
    bool LoadPage(int index, Image* image);

  private:
    std::unique_ptr<tess::image_readers::TiffFile> file_;
    int pages_ = 0;
};

// A TIFF file being written: its descriptor, libtiff's messages about it and why
// the system refused a write.
struct TiffWriteTarget {
    int fd = -1;
    int error = 0;       // the errno of the first read, write or seek refused
    std::string errors;  // libtiff's last message about the file
};

// Writes images as the pages of one TIFF file (used for multi-page output).
class TiffFileWriter {
  public:
    TiffFileWriter();
    ~TiffFileWriter();
    TiffFileWriter(const TiffFileWriter&) = delete;
    TiffFileWriter& operator=(const TiffFileWriter&) = delete;

    bool Open(const std::string& path);
    // Appends `image` as a page with the image's tiff_compression() (see SaveTiff).
    bool WritePage(const Image& image);
    // Finishes the file; false when anything failed on the way.
    bool Close();
    // The errno of the first read, write or seek of the file that the system
    // refused (a full disk, the file-size limit); 0 when none was.
    int system_error() const { return target_->error; }

  private:
    // Keeps why the file failed as the library's last failure.
    bool Fail(const char* fallback);

    void* tiff_ = nullptr;
    bool failed_ = false;
    std::string path_;
    // The file being written (kept at a fixed address for the handle's procedures
    // and error handler).
    std::unique_ptr<TiffWriteTarget> target_;
};

}  // namespace tess::imaging
