// TIFF through libtiff: header facts, one-page decoding and one-strip page writing.
#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "image_readers/tiff_file.h"
#include "image_readers/tiff_keep.h"
#include "image_readers/tiff_page.h"
#include "image_readers/tiff_reasons.h"
#include "imaging/codecs.h"
#include "imaging/lab_colour.h"
#include "platform/files.h"

namespace tess::imaging::detail {

static_assert(kTiffGroup4 == COMPRESSION_CCITTFAX4, "callers name Group 4 without libtiff");

namespace {

using image_readers::BorrowedTiffFile;
using image_readers::TiffFile;
using image_readers::TiffPageTags;

// Damaged and hostile files are normal input: libtiff must not print to stderr from
// any handler of its own (messages on our handles stay with the handle).
void SilenceGlobalHandlers() {
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
}

// Page `page` of `path` opened read-only through the file's directory index; no
// handle when the file is not a TIFF file or has no such page (as the chain of
// directory links counts them).
std::unique_ptr<TiffFile> OpenTiffPage(const std::string& path, int page) {
    SilenceGlobalHandlers();
    std::string why;
    std::unique_ptr<TiffFile> file = TiffFile::Open(path, page, &why);
    if (!file || page >= file->index().chained) {
        Failed(file ? "no page " + std::to_string(page + 1) : why);
        return nullptr;
    }
    return file;
}

// The same on the handle that the file's readers share: for queries that read tags
// only, so that asking for each page of a long file reads each directory once.
BorrowedTiffFile BorrowTiffPage(const std::string& path, int page) {
    SilenceGlobalHandlers();
    std::string why;
    BorrowedTiffFile file = image_readers::BorrowTiffFile(path, page, &why);
    if (!file || page >= file->index().chained) {
        Failed(file ? "no page " + std::to_string(page + 1) : why);
        return nullptr;
    }
    return file;
}

double ToDpi(float value, uint16_t unit) {
    return unit == RESUNIT_CENTIMETER ? value * 2.54 : value;
}

void ReadDpi(const TiffPageTags& p, double* xdpi, double* ydpi) {
    *xdpi = p.hasXResolution && p.xResolution > 0 ? ToDpi(p.xResolution, p.resolutionUnit) : 0;
    *ydpi = p.hasYResolution && p.yResolution > 0 ? ToDpi(p.yResolution, p.resolutionUnit) : 0;
}

// The page's tags with the photometric interpretation filled in where the file
// leaves it out.
TiffPageTags ReadLayout(TIFF* t) {
    TiffPageTags p = image_readers::ReadTiffPageTags(t);
    if (!p.photometric) p.photometric = image_readers::NaturalPhotometric(p);
    return p;
}

bool IsGreyPhotometric(uint16_t photometric) {
    return photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK;
}

// Bits per pixel of the decoded page, in the library's 1/4/8/24 sense.
int DecodedDepth(const TiffPageTags& p) {
    int colour = p.samples > p.extraSamples ? p.samples - p.extraSamples : 1;
    if (p.photometric == PHOTOMETRIC_PALETTE && p.samples == 1) {
        return p.bits == 1 ? 1 : p.bits <= 4 ? 4 : p.bits <= 8 ? 8 : 24;
    }
    if (IsGreyPhotometric(*p.photometric) && colour == 1) {
        return p.bits == 1 && p.samples == 1 ? 1 : 8;
    }
    return 24;
}

std::vector<Rgb> ReadColormap(TIFF* t, int bps) {
    uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
    if (bps > 16 || !TIFFGetField(t, TIFFTAG_COLORMAP, &r, &g, &b)) return {};
    size_t n = size_t{1} << bps;
    // Some writers store 8-bit values in the 16-bit colormap.
    bool eight_bit = true;
    for (size_t i = 0; i < n; ++i) eight_bit = eight_bit && r[i] < 256 && g[i] < 256 && b[i] < 256;
    int shift = eight_bit ? 0 : 8;
    std::vector<Rgb> palette(n);
    for (size_t i = 0; i < n; ++i) {
        palette[i] = {static_cast<uint8_t>(r[i] >> shift), static_cast<uint8_t>(g[i] >> shift),
                      static_cast<uint8_t>(b[i] >> shift)};
    }
    return palette;
}

// Sample `x` of a packed row of `bps`-bit samples (host order for 16 bits).
unsigned Sample(const uint8_t* row, uint32_t x, int bps) {
    switch (bps) {
        case 16: {
            uint16_t v;
            std::memcpy(&v, row + size_t{x} * 2, 2);
            return v;
        }
        case 8:
            return row[x];
        default: {
            size_t bit = size_t{x} * bps;
            return (row[bit / 8] >> (8 - bps - bit % 8)) & ((1u << bps) - 1);
        }
    }
}

// The rows of a page with its samples together, top first, whether it is stored in
// strips or in tiles: a tiled page is read one row of tiles at a time, so either
// kind is decoded by the same row code.
class PageRows {
  public:
    PageRows(TIFF* t, const TiffPageTags& p) : t_(t), tiled_(p.tiled), height_(p.height) {
        const tmsize_t line = TIFFScanlineSize(t);
        row_bytes_ = line > 0 ? static_cast<size_t>(line) : 0;
        if (!tiled_) return;
        uint32_t tile_w = 0;
        const tmsize_t tile_row = TIFFTileRowSize(t);
        const tmsize_t tile_size = TIFFTileSize(t);
        if (!TIFFGetField(t, TIFFTAG_TILEWIDTH, &tile_w) ||
            !TIFFGetField(t, TIFFTAG_TILELENGTH, &tile_h_) || tile_w == 0 || tile_h_ == 0 ||
            tile_row <= 0 || tile_size <= 0 || tile_size > image_readers::kTiffMaxSingleAlloc) {
            row_bytes_ = 0;  // nothing can be read
            return;
        }
        tile_row_ = static_cast<size_t>(tile_row);
        across_ = (p.width + tile_w - 1) / tile_w;
        // Tiles start on a byte: their width is a multiple of 16 pixels.
        if (tile_row_ * across_ < row_bytes_) row_bytes_ = 0;
        tile_.resize(static_cast<size_t>(tile_size));
    }

    // Bytes of one row; 0 when the page's layout cannot be read.
    size_t row_bytes() const { return row_bytes_; }

    // Reads row `y` into `out` (row_bytes() long); rows are asked for in order.
    bool Read(uint32_t y, uint8_t* out) {
        if (!tiled_) return TIFFReadScanline(t_, out, y, 0) >= 0;
        if (band_.empty() || y < band_top_ || y - band_top_ >= tile_h_) {
            if (!ReadBand(y / tile_h_ * tile_h_)) return false;
        }
        std::memcpy(out, band_.data() + size_t{y - band_top_} * tile_row_ * across_, row_bytes_);
        return true;
    }

  private:
    // The row of tiles from row `top`, laid out as whole rows.
    bool ReadBand(uint32_t top) {
        const uint32_t rows = std::min(tile_h_, height_ - top);
        const size_t band_row = tile_row_ * across_;
        band_.assign(band_row * rows, 0);
        for (uint32_t i = 0; i < across_; ++i) {
            const ttile_t tile = TIFFComputeTile(t_, 0, top, 0, 0) + i;
            if (TIFFReadEncodedTile(t_, tile, tile_.data(), static_cast<tmsize_t>(tile_.size())) <
                0)
                return false;
            for (uint32_t r = 0; r < rows; ++r)
                std::memcpy(band_.data() + r * band_row + i * tile_row_,
                            tile_.data() + r * tile_row_, tile_row_);
        }
        band_top_ = top;
        return true;
    }

    TIFF* t_;
    bool tiled_;
    uint32_t height_;
    size_t row_bytes_ = 0;
    uint32_t tile_h_ = 0;
    size_t tile_row_ = 0;
    uint32_t across_ = 0;
    uint32_t band_top_ = 0;
    std::vector<uint8_t> tile_;
    std::vector<uint8_t> band_;
};

// Pages of one sample per pixel: read row by row, no whole-page raster.
bool LoadScanlines(TIFF* t, const TiffPageTags& p, Image* image) {
    int depth = DecodedDepth(p);
    if (!image->Allocate(static_cast<int>(p.width), static_cast<int>(p.height), depth)) {
        return false;
    }
    PageRows rows(t, p);
    const size_t line = rows.row_bytes();
    if (line == 0 || static_cast<uint64_t>(line) * 8 < uint64_t{p.width} * p.bits) return false;
    std::vector<uint8_t> buffer(line);
    bool palette = p.photometric == PHOTOMETRIC_PALETTE;
    if (palette) {
        std::vector<Rgb> map = ReadColormap(t, p.bits);
        if (map.empty()) return false;
        if (depth == 4) map.resize(16);
        image->set_palette(std::move(map));
    } else if (depth == 1) {
        Rgb black{0, 0, 0}, white{255, 255, 255};
        image->set_palette(p.photometric == PHOTOMETRIC_MINISWHITE
                               ? std::vector<Rgb>{white, black}
                               : std::vector<Rgb>{black, white});
    }
    unsigned max = (1u << p.bits) - 1;
    bool invert = p.photometric == PHOTOMETRIC_MINISWHITE;
    for (uint32_t y = 0; y < p.height; ++y) {
        if (!rows.Read(y, buffer.data())) return false;
        uint8_t* out = image->row(static_cast<int>(y));
        if (depth == 1 || (palette && p.bits == 8)) {
            std::memcpy(out, buffer.data(), depth == 1 ? (p.width + 7) / 8 : p.width);
        } else if (palette) {
            for (uint32_t x = 0; x < p.width; ++x) {
                auto v = static_cast<uint8_t>(Sample(buffer.data(), x, p.bits));
                out[x / 2] |= static_cast<uint8_t>(x % 2 ? v : v << 4);
            }
        } else {
            for (uint32_t x = 0; x < p.width; ++x) {
                unsigned v = Sample(buffer.data(), x, p.bits);
                v = p.bits == 16 ? v >> 8 : p.bits == 8 ? v : v * 255 / max;
                out[x] = static_cast<uint8_t>(invert ? 255 - v : v);
            }
        }
    }
    return true;
}

// Pages whose samples libtiff's RGBA reader does not take: floating-point samples
// (IEEE, 32 or 64 bits) and 16-bit palette indices; and tiled RGB of 8 or 16 bits,
// whose small uncompressed tiles that reader refuses.
bool IsWideSampled(const TiffPageTags& p) {
    const bool floating = p.sampleFormat == SAMPLEFORMAT_IEEEFP && (p.bits == 32 || p.bits == 64);
    const bool palette16 = p.photometric == PHOTOMETRIC_PALETTE && p.bits == 16;
    const bool tiled_rgb =
        p.tiled && p.photometric == PHOTOMETRIC_RGB && (p.bits == 8 || p.bits == 16) &&
        p.samples == 3 && p.planar == PLANARCONFIG_CONTIG &&
        p.sampleFormat != SAMPLEFORMAT_IEEEFP && p.compression != COMPRESSION_OJPEG;
    return floating || palette16 || tiled_rgb;
}

// What the first extra sample is, as libtiff's RGBA reader takes it: an unspecified
// one beside three or more samples counts as associated alpha.
enum class Alpha { kNone, kStraight, kPremultiplied };

Alpha AlphaOf(const TiffPageTags& p) {
    if (p.extraSamples == 0) return Alpha::kNone;
    switch (p.firstExtraSample) {
        case EXTRASAMPLE_UNASSALPHA:
            return Alpha::kStraight;
        case EXTRASAMPLE_ASSOCALPHA:
            return Alpha::kPremultiplied;
        default:
            return p.samples > 3 ? Alpha::kPremultiplied : Alpha::kNone;
    }
}

// Pages read sample by sample for their colour's sake, beside the wide-sampled ones.
// Grey and RGB pages with alpha: libtiff's RGBA reader multiplies the alpha into
// some (RGB, grey in planes of its own) and not into others (8-bit grey), and drops
// it from 16-bit grey. CIELab pages: that reader takes their D50 white for sRGB's
// D65 and tints every page yellow. Planar pages stay with it.
bool IsColourSampled(const TiffPageTags& p) {
    if (p.samples < 2 || p.planar != PLANARCONFIG_CONTIG || p.compression == COMPRESSION_OJPEG)
        return false;
    const bool floating = p.sampleFormat == SAMPLEFORMAT_IEEEFP;
    if (p.photometric == PHOTOMETRIC_CIELAB)
        return p.samples >= 3 && !floating && (p.bits == 8 || p.bits == 16);
    const int colour = p.samples - p.extraSamples;
    const bool grey = colour == 1 && IsGreyPhotometric(*p.photometric);
    const bool rgb = colour == 3 && p.photometric == PHOTOMETRIC_RGB;
    const bool depth = floating ? p.bits == 32 || p.bits == 64 : p.bits == 8 || p.bits == 16;
    return AlphaOf(p) != Alpha::kNone && (grey || rgb) && depth;
}

// A floating-point sample, 0 black to 1 white, reduced to 8 bits (out of range
// clamped, not-a-number black).
uint8_t FloatTo8(double v) {
    if (!(v > 0)) return 0;
    return v >= 1 ? 255 : static_cast<uint8_t>(v * 255 + 0.5);
}

double FloatSample(const uint8_t* row, size_t index, int bits) {
    if (bits == 64) {
        double v;
        std::memcpy(&v, row + index * 8, 8);
        return v;
    }
    float v;
    std::memcpy(&v, row + index * 4, 4);
    return v;
}

// Sample `index` of a row of grey, RGB or alpha samples as 8 bits.
uint8_t Sample8(const uint8_t* row, size_t index, const TiffPageTags& p) {
    if (p.sampleFormat == SAMPLEFORMAT_IEEEFP) return FloatTo8(FloatSample(row, index, p.bits));
    const unsigned v = Sample(row, static_cast<uint32_t>(index), p.bits);
    return static_cast<uint8_t>(p.bits == 16 ? v >> 8 : v);
}

// One CIELab pixel: L* unsigned over 0 to 100, a* and b* signed, in 1/256 for
// 16-bit samples.
Rgb LabPixel(const LabToSrgb& lab, const uint8_t* row, size_t first, int bits) {
    if (bits == 16) {
        const auto at = [&](size_t i) { return Sample(row, static_cast<uint32_t>(first + i), 16); };
        return lab(at(0) * 100.0 / 65535, static_cast<int16_t>(at(1)) / 256.0,
                   static_cast<int16_t>(at(2)) / 256.0);
    }
    return lab(row[first] * 100.0 / 255, static_cast<int8_t>(row[first + 1]),
               static_cast<int8_t>(row[first + 2]));
}

// Wide-sampled and colour-sampled pages read row by row and reduced to 8 bits as
// 16-bit pages are: grey stays 8-bit grey; RGB, Lab and 16-bit palette colours become
// 24 bits. Alpha is kept apart, as straight (unassociated) alpha; rows and columns
// as stored (TurnUpright stands the page up afterwards).
bool LoadSamples(TIFF* t, const TiffPageTags& p, Image* image) {
    const bool palette = p.photometric == PHOTOMETRIC_PALETTE;
    const bool lab = p.photometric == PHOTOMETRIC_CIELAB;
    const int colour = lab ? 3 : p.samples > p.extraSamples ? p.samples - p.extraSamples : 1;
    const bool grey = !palette && !lab && colour == 1 && IsGreyPhotometric(*p.photometric);
    const bool rgb = !palette && colour == 3 && p.photometric == PHOTOMETRIC_RGB;
    if (p.samples > 1 && p.planar != PLANARCONFIG_CONTIG) return false;
    if ((palette && p.samples != 1) || (!palette && !grey && !rgb && !lab)) return false;
    const bool floating = p.sampleFormat == SAMPLEFORMAT_IEEEFP;
    if ((palette || lab) && floating) return false;
    const Alpha alpha = palette ? Alpha::kNone : AlphaOf(p);
    if (alpha != Alpha::kNone && p.samples <= colour) return false;
    PageRows rows(t, p);
    const size_t line = rows.row_bytes();
    if (line == 0 || static_cast<uint64_t>(line) * 8 < uint64_t{p.width} * p.bits * p.samples)
        return false;
    std::vector<Rgb> map;
    if (palette && (map = ReadColormap(t, p.bits)).empty()) return false;
    if (!image->Allocate(static_cast<int>(p.width), static_cast<int>(p.height), grey ? 8 : 24))
        return false;
    std::vector<uint8_t> alphas;
    if (alpha != Alpha::kNone) alphas.resize(size_t{p.width} * p.height);
    const std::optional<LabToSrgb> lab_to_srgb =
        lab ? std::optional<LabToSrgb>(std::in_place) : std::nullopt;
    std::vector<uint8_t> buffer(line);
    const bool invert = p.photometric == PHOTOMETRIC_MINISWHITE;
    const int channels = grey ? 1 : 3;
    for (uint32_t y = 0; y < p.height; ++y) {
        if (!rows.Read(y, buffer.data())) return false;
        uint8_t* out = image->row(static_cast<int>(y));
        for (uint32_t x = 0; x < p.width; ++x) {
            const size_t first = size_t{x} * p.samples;
            uint8_t* px = out + size_t{x} * channels;
            if (palette) {
                const Rgb c = map[Sample(buffer.data(), x, 16)];
                px[0] = c.r, px[1] = c.g, px[2] = c.b;
            } else if (lab) {
                const Rgb c = LabPixel(*lab_to_srgb, buffer.data(), first, p.bits);
                px[0] = c.r, px[1] = c.g, px[2] = c.b;
            } else {
                for (int s = 0; s < channels; ++s)
                    px[s] = Sample8(buffer.data(), first + static_cast<size_t>(s), p);
                if (invert) px[0] = static_cast<uint8_t>(255 - px[0]);
            }
            if (alpha == Alpha::kNone) continue;
            const uint8_t a = Sample8(buffer.data(), first + static_cast<size_t>(colour), p);
            alphas[size_t{y} * p.width + x] = a;
            // Associated colour was multiplied by its alpha: divide it out.
            if (alpha == Alpha::kPremultiplied && a != 255) {
                for (int s = 0; s < channels; ++s)
                    px[s] =
                        a == 0 ? 0 : static_cast<uint8_t>(std::min(255, (px[s] * 255 + a / 2) / a));
            }
        }
    }
    image->set_alpha(std::move(alphas));
    return true;
}

// libtiff's RGBA interface hands out colour premultiplied by alpha, even for
// unassociated alpha, on the pages with alpha that reach it (those stored in
// planes); the image keeps colour and alpha apart, so undo it.
uint32_t Unpremultiplied(uint32_t px) {
    const uint32_t a = TIFFGetA(px);
    if (a == 0 || a == 255) return px;
    auto undo = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return undo(TIFFGetR(px)) | undo(TIFFGetG(px)) << 8 | undo(TIFFGetB(px)) << 16 | a << 24;
}

// Everything else (tiles, colour, CMYK, YCbCr, Lab, extra samples) through libtiff's
// RGBA interface.
bool LoadRgba(TIFF* t, const TiffPageTags& p, Image* image) {
    char message[1024];
    if (!TIFFRGBAImageOK(t, message)) return Failed(image_readers::TiffReadFailure(t, "", message));
    int depth = DecodedDepth(p);
    if (depth == 4) depth = 8;
    if (depth == 8 && p.photometric == PHOTOMETRIC_PALETTE) depth = 24;
    if (!image->Allocate(static_cast<int>(p.width), static_cast<int>(p.height), depth)) {
        return false;
    }
    std::vector<uint32_t> raster(size_t{p.width} * p.height);
    // Asked for in the page's own orientation, the reader turns nothing: the raster
    // holds the rows as stored, as every other reader here gives them.
    if (!TIFFReadRGBAImageOriented(t, p.width, p.height, raster.data(), p.orientation, 1)) {
        return false;
    }
    if (depth == 1) image->set_palette({{255, 255, 255}, {0, 0, 0}});
    std::vector<uint8_t> alpha;
    if (p.extraSamples > 0) alpha.resize(raster.size());
    for (uint32_t y = 0; y < p.height; ++y) {
        uint8_t* out = image->row(static_cast<int>(y));
        const uint32_t* in = raster.data() + size_t{y} * p.width;
        for (uint32_t x = 0; x < p.width; ++x) {
            uint32_t px = in[x];
            if (!alpha.empty()) px = Unpremultiplied(px);
            if (depth == 1) {
                if (TIFFGetR(px) < 128) out[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            } else if (depth == 8) {
                out[x] = static_cast<uint8_t>(TIFFGetR(px));
            } else {
                out[x * 3] = static_cast<uint8_t>(TIFFGetR(px));
                out[x * 3 + 1] = static_cast<uint8_t>(TIFFGetG(px));
                out[x * 3 + 2] = static_cast<uint8_t>(TIFFGetB(px));
            }
            if (!alpha.empty()) alpha[size_t{y} * p.width + x] = static_cast<uint8_t>(TIFFGetA(px));
        }
    }
    image->set_alpha(std::move(alpha));
    return true;
}

bool SizeAcceptable(const TiffPageTags& p) {
    return p.width > 0 && p.height > 0 && p.width <= 0x7FFFFFFF && p.height <= 0x7FFFFFFF &&
           uint64_t{p.width} * p.height <= static_cast<uint64_t>(kMaxPixels);
}

}  // namespace

bool TiffReadHeader(const std::string& path, ImageHeader* header) {
    BorrowedTiffFile file = BorrowTiffPage(path, 0);
    if (!file) return false;
    TiffPageTags p = ReadLayout(file->get());
    if (p.width == 0 || p.height == 0 || p.width > 0x7FFFFFFF || p.height > 0x7FFFFFFF) {
        return false;
    }
    header->width = static_cast<int>(p.width);
    header->height = static_cast<int>(p.height);
    ReadDpi(p, &header->xdpi, &header->ydpi);
    // The size and resolution of the page as it stands.
    if (p.storedByColumns()) {
        std::swap(header->width, header->height);
        std::swap(header->xdpi, header->ydpi);
    }
    header->bits_per_pixel = DecodedDepth(p);
    header->frames = file->index().chained;
    return header->frames > 0;
}

bool TiffLoadCurrent(TiffFile& file, Image* image) {
    TIFF* t = file.get();
    image->Clear();
    file.ForgetDamage();
    TiffPageTags p = ReadLayout(t);
    if (!SizeAcceptable(p)) return Failed(SizeOutOfRange(p.width, p.height));
    // A believable size backed by a few bytes would otherwise cost the whole raster
    // (hundreds of megabytes) before the first strip fails to decode.
    if (!image_readers::TiffDataCoversPage(t, p, file.index().identity.size))
        return Failed("page larger than its stored data");
    bool by_rows = p.samples == 1 &&
                   ((p.photometric == PHOTOMETRIC_PALETTE &&
                     (p.bits == 1 || p.bits == 2 || p.bits == 4 || p.bits == 8)) ||
                    (IsGreyPhotometric(*p.photometric) &&
                     (p.bits == 1 || p.bits == 2 || p.bits == 4 || p.bits == 8 || p.bits == 16)));
    bool ok = IsWideSampled(p) || IsColourSampled(p) ? LoadSamples(t, p, image)
              : TiffRowsApply(t, p)                  ? TiffLoadRows(t, p, image)
              : by_rows                              ? LoadScanlines(t, p, image)
                                                     : LoadRgba(t, p, image);
    // Every reader gives the rows as stored; the page stands as its tag says.
    ok = ok && TurnUpright(image, p);
    // Rows libtiff's JPEG decoder made up for data that ends early or is damaged
    // are not the page's: it is refused as a decoder's failure is.
    if (ok && !file.damage().empty()) {
        image->Clear();
        return Failed(file.damage());
    }
    if (!ok) {
        image->Clear();
        // libtiff's own words where it gave any.
        if (LastImageFailure().empty())
            Failed(file.last_error().empty() ? "page data could not be decoded"
                                             : file.last_error());
        return false;
    }
    double xdpi = 0, ydpi = 0;
    ReadDpi(p, &xdpi, &ydpi);
    if (p.storedByColumns()) std::swap(xdpi, ydpi);
    image->set_dpi(xdpi, ydpi);
    image->set_source(file.index().chained, p.compression);
    return true;
}

std::unique_ptr<TiffFile> TiffOpenForRead(const std::string& path) {
    return OpenTiffPage(path, 0);
}

bool TiffLoad(const std::string& path, int page_index, Image* image) {
    image->Clear();
    std::unique_ptr<TiffFile> file = OpenTiffPage(path, page_index);
    return file && TiffLoadCurrent(*file, image);
}

namespace {

// The pages an index counts, and in `cut_short` why the chain of pages cannot be
// followed to its end (a page the count includes that cannot be read tells its own
// reason when it is converted).
int CountedPages(const image_readers::TiffDirectoryIndex& index, TiffChainBreak* cut_short) {
    if (cut_short && !index.chainBreak.empty())
        *cut_short = {index.chainBreakPage, index.chainBreak};
    return index.chained;
}

}  // namespace

int TiffCountPages(const std::string& path, TiffChainBreak* cut_short) {
    if (cut_short) *cut_short = {};
    // Asked once per page by callers that walk a long file: answered from the kept
    // index without opening the file while it is unchanged.
    if (auto kept = image_readers::KeptTiffIndex(path)) return CountedPages(*kept, cut_short);
    BorrowedTiffFile file = BorrowTiffPage(path, 0);
    return file ? CountedPages(file->index(), cut_short) : 0;
}

bool TiffPageTagsAt(const std::string& path, int page_index, TiffPageTags* tags) {
    BorrowedTiffFile file = BorrowTiffPage(path, page_index);
    if (!file) return false;
    *tags = image_readers::ReadTiffPageTags(file->get());
    return true;
}

// ---- writing ----

namespace {

bool OneIsBlack(const Image& image) {
    const auto& pal = image.palette();
    if (pal.size() < 2) return false;
    auto lum = [](Rgb c) { return c.r * 299 + c.g * 587 + c.b * 114; };
    return lum(pal[1]) < lum(pal[0]);
}

bool Encodable(int code) {
    switch (code) {
        case COMPRESSION_NONE:
        case COMPRESSION_CCITTFAX3:
        case COMPRESSION_CCITTFAX4:
        case COMPRESSION_LZW:
        case COMPRESSION_JPEG:
        case COMPRESSION_ADOBE_DEFLATE:
        case COMPRESSION_DEFLATE:
        case COMPRESSION_PACKBITS:
            return true;
        default:
            return false;
    }
}

bool Suits(int code, const Image& image) {
    if (code == COMPRESSION_CCITTFAX3 || code == COMPRESSION_CCITTFAX4) {
        return image.bits_per_pixel() == 1;
    }
    if (code == COMPRESSION_JPEG) {
        return image.bits_per_pixel() == 24 || (image.bits_per_pixel() == 8 && image.IsGreyRamp());
    }
    return Encodable(code);
}

}  // namespace

namespace {

// The client side of a TIFF file being written: its descriptor, and the errno of
// the first read, write or seek the system refused (libtiff only says that one
// failed).
tmsize_t WriteTargetRead(thandle_t h, void* buffer, tmsize_t size) {
    auto* target = static_cast<TiffWriteTarget*>(h);
    if (size < 0) return -1;
    for (;;) {
        const ssize_t got = ::read(target->fd, buffer, static_cast<size_t>(size));
        if (got >= 0) return got;
        if (errno == EINTR) continue;
        if (target->error == 0) target->error = errno;
        return -1;
    }
}

tmsize_t WriteTargetWrite(thandle_t h, void* buffer, tmsize_t size) {
    auto* target = static_cast<TiffWriteTarget*>(h);
    if (size < 0) return -1;
    errno = 0;
    const size_t done = platform::WriteToDescriptor(target->fd, buffer, static_cast<size_t>(size));
    if (done < static_cast<size_t>(size) && target->error == 0)
        target->error = errno != 0 ? errno : ENOSPC;  // a write that took nothing
    return static_cast<tmsize_t>(done);
}

toff_t WriteTargetSeek(thandle_t h, toff_t offset, int whence) {
    auto* target = static_cast<TiffWriteTarget*>(h);
    const off_t at = ::lseek(target->fd, static_cast<off_t>(offset), whence);
    if (at < 0 && target->error == 0) target->error = errno;
    return static_cast<toff_t>(at);
}

int WriteTargetClose(thandle_t h) {
    auto* target = static_cast<TiffWriteTarget*>(h);
    const int result = target->fd >= 0 ? ::close(target->fd) : 0;
    target->fd = -1;
    return result;
}

toff_t WriteTargetSize(thandle_t h) {
    struct stat st {};
    return ::fstat(static_cast<TiffWriteTarget*>(h)->fd, &st) == 0 ? static_cast<toff_t>(st.st_size)
                                                                   : 0;
}

int NoMapping(thandle_t, void**, toff_t*) {
    return 0;
}

void NoUnmapping(thandle_t, void*, toff_t) {}

}  // namespace

void* TiffOpenForWrite(const std::string& path, TiffWriteTarget* target) {
    SilenceGlobalHandlers();
    image_readers::TiffOptionsPtr options =
        image_readers::MakeTiffOpenOptions(&target->errors, image_readers::TiffUse::kWrite);
    if (!options) return nullptr;
    // An empty file (a temporary file just made) is not truncated, so that
    // deleting it never waits for a write-out.
    target->fd = platform::OpenEmptiedForWriting(path, true);
    if (target->fd < 0) {
        target->error = errno;
        return nullptr;
    }
    TIFF* t = TIFFClientOpenExt(path.c_str(), "w", target, WriteTargetRead, WriteTargetWrite,
                                WriteTargetSeek, WriteTargetClose, WriteTargetSize, NoMapping,
                                NoUnmapping, options.get());
    if (!t) WriteTargetClose(target);
    return t;
}

bool TiffCloseWritten(void* tiff) {
    TIFF* t = static_cast<TIFF*>(tiff);
    bool ok = TIFFFlush(t) != 0;
    TIFFClose(t);
    return ok;
}

bool TiffWriteDirectory(void* tiff, const Image& source) {
    TIFF* t = static_cast<TIFF*>(tiff);
    if (!t || !source.valid()) return false;
    std::unique_ptr<Image> flat;
    if (HasTranslucency(source)) {
        flat = std::make_unique<Image>(source);
        if (!FlattenOverWhite(flat.get())) return false;
    }
    const Image& image = flat ? *flat : source;

    int code = source.tiff_compression();
    if (code == 0) {
        code = source.compression();
        if (!Suits(code, image)) {
            code = image.IsBlackAndWhite() ? COMPRESSION_CCITTFAX4 : COMPRESSION_LZW;
        }
    } else if (!Suits(code, image)) {
        return false;
    }

    const int w = image.width(), h = image.height();
    // A two-colour image that is not black and white keeps its colours as an 8-bit
    // palette image, unless CCITT coding was asked for, which can only be bilevel.
    const bool bilevel =
        image.bits_per_pixel() == 1 &&
        (code == COMPRESSION_CCITTFAX3 || code == COMPRESSION_CCITTFAX4 || image.IsBlackAndWhite());
    // A coloured two-colour image is written as 8-bit indices into its palette.
    const bool colouredBilevel = image.bits_per_pixel() == 1 && !bilevel;
    const int bpp = image.bits_per_pixel();
    uint16_t photometric, spp = 1, bps = 8;
    size_t line;
    bool palette_out = false;
    if (bilevel) {
        bps = 1;
        photometric = OneIsBlack(image) ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK;
        line = (static_cast<size_t>(w) + 7) / 8;
    } else if (bpp == 24) {
        spp = 3;
        photometric = PHOTOMETRIC_RGB;
        line = static_cast<size_t>(w) * 3;
    } else if (bpp == 8 && image.IsGreyRamp()) {
        photometric = PHOTOMETRIC_MINISBLACK;
        line = w;
    } else {
        photometric = PHOTOMETRIC_PALETTE;
        palette_out = true;
        line = w;
    }

    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(w));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(h));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bps);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, spp);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    if (!TIFFSetField(t, TIFFTAG_COMPRESSION, static_cast<uint16_t>(code))) return false;
    if (code == COMPRESSION_CCITTFAX3) TIFFSetField(t, TIFFTAG_GROUP3OPTIONS, uint32_t{0});
    if (code == COMPRESSION_JPEG) TIFFSetField(t, TIFFTAG_JPEGQUALITY, source.jpeg_quality());
    // One strip per page, so the PDF engine copies the page as one band.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(h));
    if (image.xdpi() > 0 && image.ydpi() > 0) {
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(t, TIFFTAG_XRESOLUTION, static_cast<float>(image.xdpi()));
        TIFFSetField(t, TIFFTAG_YRESOLUTION, static_cast<float>(image.ydpi()));
    }
    if (palette_out) {
        std::vector<uint16_t> r(256), g(256), b(256);
        const auto& pal = image.palette();
        for (size_t i = 0; i < pal.size() && i < 256; ++i) {
            r[i] = static_cast<uint16_t>(pal[i].r * 257);
            g[i] = static_cast<uint16_t>(pal[i].g * 257);
            b[i] = static_cast<uint16_t>(pal[i].b * 257);
        }
        TIFFSetField(t, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
    }

    // Row by row into the one strip: the codec keeps only compressed data, so no
    // second copy of the page is made. Each row goes through a buffer of its own,
    // which libtiff may change as it encodes.
    std::vector<uint8_t> row(line);
    for (int y = 0; y < h; ++y) {
        const uint8_t* in = image.row(y);
        if (bpp == 4) {
            for (int x = 0; x < w; ++x) row[x] = (in[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F;
        } else if (colouredBilevel) {
            for (int x = 0; x < w; ++x) row[x] = (in[x / 8] >> (7 - x % 8)) & 1;
        } else {
            std::memcpy(row.data(), in, line);
        }
        if (TIFFWriteScanline(t, row.data(), static_cast<uint32_t>(y), 0) < 0) return false;
    }
    return TIFFWriteDirectory(t) != 0;
}

}  // namespace tess::imaging::detail
