#pragma once
// Image fixtures made at test time with libtiff and GraphicsMagick, and the tools
// that judge what the converter wrote: renders by mutool, image lists by pdfimages.
#include <cstdint>
#include <string>
#include <vector>

namespace tess::test {

struct Rgb8 {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb8&) const = default;
};

// An RGB raster, rows top to bottom.
struct Raster {
    int width = 0, height = 0;
    std::vector<Rgb8> pixels;
    Rgb8& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    const Rgb8& at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Kinds of TIFF page a fixture can be.
enum class PageKind {
    kBilevel,         // 1 bit, black and white
    kPalette1,        // 1 bit, a two-colour palette that is not black and white
    kGrey4,           // 4-bit grey
    kGrey8,           // 8-bit grey
    kPalette8,        // 8-bit colour palette
    kGrey16,          // 16-bit grey
    kRgb,             // 8-bit RGB
    kRgb16,           // 16-bit RGB
    kRgba,            // 8-bit RGB with unassociated alpha
    kCmyk,            // 8-bit CMYK
    kGreyFloat,       // 32-bit floating-point grey, 0 black to 1 white
    kRgbDouble,       // 64-bit floating-point RGB
    kPalette16,       // 16-bit colour palette
    kGreyAlpha,       // 8-bit grey with unassociated alpha
    kGreyAlpha16,     // 16-bit grey with associated alpha (stored premultiplied)
    kRgbaAssociated,  // 8-bit RGB with associated alpha (stored premultiplied)
    kRgba16,          // 16-bit RGB with unassociated alpha
    kLab,             // 8-bit CIELab (D50) patches of known sRGB colours
    kLab16,           // the same in 16 bits
};

struct TiffPage {
    PageKind kind = PageKind::kBilevel;
    int width = 64, height = 48;
    int compression = 1;   // TIFF compression code
    int photometric = -1;  // -1: the natural one for the kind (1-bit: white-is-zero)
    int predictor = 1;
    int rowsPerStrip = 0;  // 0: one strip
    int tileSize = 0;      // 0: strips; else square tiles of this side (a multiple of 16)
    int fillOrder = 1;
    int seed = 0;         // varies the pattern between pages
    int orientation = 0;  // the Orientation tag; 0 writes none
};

// The colours a page shows: what any faithful reader renders (pages with alpha
// drawn over white).
Raster ExpectedPixels(const TiffPage& page);

// The picture a page of the given orientation stands for: its stored rows and
// columns read from the corner and in the direction the tag names. Pages stored
// by columns (5 to 8) stand as tall as they are stored wide.
Raster Upright(const Raster& stored, int orientation);

// Writes the pages as one TIFF file (`open_mode` as libtiff takes it: "w8" makes
// a little-endian BigTIFF, "w8b" a big-endian one); false when libtiff refuses.
bool WriteTiff(const std::string& path, const std::vector<TiffPage>& pages,
               const char* open_mode = "w");

// Writes one page whose header and directory are sound but whose single strip
// lies beyond the end of the file: it is counted and sized, and cannot be decoded.
bool WriteTiffWithStripBeyondEnd(const std::string& path, const TiffPage& page);

// The raw strips of every page of a TIFF file, as they stand in it: what a page
// passed through puts into a PDF.
std::vector<std::string> TiffRawStrips(const std::string& path);

// Where each directory of a TIFF file starts, as libtiff reads them one after another.
std::vector<uint64_t> TiffDirectoryOffsets(const std::string& path);

// Writes the pages as one TIFF file cut short 20 bytes into the last page's
// directory (as a copy broken off mid-way leaves it): the pages before it can be
// read, the last one cannot be reached. False when libtiff refuses.
bool WriteTiffCutInLastDirectory(const std::string& path, const std::vector<TiffPage>& pages);

// Where the link to the next directory of the directory at `directory` stands in
// a TIFF file's bytes (classic or BigTIFF, either byte order).
uint64_t TiffNextLinkAt(const std::string& bytes, uint64_t directory);

// Writes the pages as one TIFF file (`open_mode` as WriteTiff takes it) cut short
// two bytes into page `page`'s (from 0) link to the next directory: that page and
// every one before it are whole, what follows is lost. False when libtiff refuses.
bool WriteTiffCutInLink(const std::string& path, const std::vector<TiffPage>& pages, int page,
                        const char* open_mode = "w");

// CMYK JPEG files: a picture of saturated inks and a grey ramp, one kind of ink at a
// time (where every reader's CMYK-to-RGB rule agrees), as RGB.
Raster CmykPicture(int width, int height);
// Writes it as a CMYK JPEG at quality 95, with Adobe's APP14 marker (samples stored
// inverted) or without it (stored as they are); `decoded` is what the file's samples
// mean, decoded by GraphicsMagick.
bool WriteCmykJpeg(const std::string& path, int width, int height, bool adobe_marker,
                   Raster& decoded);

// `count` small 8-bit grey LZW pages, each different: a long input that every
// page of is re-encoded (through the temporary folder) for JPEG grey pages.
std::vector<TiffPage> GreyLzwPages(int count);
// `count` small 1-bit Group 4 pages, each different.
std::vector<TiffPage> Group4Pages(int count);

// An RGB test picture written by `gm convert` in the format of the file's extension
// (with extra options); the picture is `source`, written first as a PPM.
bool WriteWithGm(const std::string& path, const Raster& source,
                 const std::vector<std::string>& options = {});
Raster TestPicture(int width, int height);
// Reads a PNM (P5/P6) file.
bool ReadPnm(const std::string& path, Raster& raster);

// Renders page `page` (1-based) of a PDF with mutool at exactly width x height.
bool RenderPage(const std::string& pdf, int page, int width, int height, Raster& out,
                const std::string& password = "");

// Number of pixels that differ.
int64_t DifferentPixels(const Raster& a, const Raster& b);
// Peak signal-to-noise ratio in dB (99 for identical rasters).
double Psnr(const Raster& a, const Raster& b);

// One line of `pdfimages -list`: the page, the pixel size and the encoding column.
struct ListedImage {
    int page = 0, width = 0, height = 0;
    std::string color, encoding;
    int bpc = 0;
};
std::vector<ListedImage> ListImages(const std::string& pdf);

// The /Filter names of the image XObjects (read from the uncompressed object
// dictionaries, in file order).
std::vector<std::string> ImageFilters(const std::string& pdf);

// Entries of the converter's private temporary folder.
int TempFolderEntries();

}  // namespace tess::test
