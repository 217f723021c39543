// 8-bit TIFF pages decoded straight into the image's rows. libtiff hands out RGB
// and grey samples as the image stores them, so strips are read row by row into
// place and tiles through one tile buffer: no RGBA raster of the page (4 bytes a
// pixel) and no repacking. JPEG-compressed YCbCr pages come out as RGB from the
// JPEG codec itself, as libtiff's RGBA reader would ask for them. Everything else
// (palettes, CMYK, Lab, alpha, other depths, orientations other than top-left)
// stays with the other readers of tiff_codec.cpp.
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/codecs.h"

namespace tess::imaging::detail {

namespace {

bool TopLeft(TIFF* t) {
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(t, TIFFTAG_ORIENTATION, &orientation);
    return orientation == ORIENTATION_TOPLEFT;
}

// White-is-zero grey is stored inverted, as the RGBA reader maps it.
void InvertRows(Image* image) {
    for (int y = 0; y < image->height(); ++y) {
        uint8_t* row = image->row(y);
        for (int x = 0; x < image->width(); ++x) row[x] = static_cast<uint8_t>(255 - row[x]);
    }
}

bool ReadStrips(TIFF* t, const image_readers::TiffPageTags& p, size_t line, Image* image) {
    if (TIFFScanlineSize64(t) != static_cast<uint64_t>(line))
        return Failed("unexpected row size of a TIFF page");
    for (uint32_t y = 0; y < p.height; ++y) {
        if (TIFFReadScanline(t, image->row(static_cast<int>(y)), y, 0) < 0) return false;
    }
    return true;
}

bool ReadTiles(TIFF* t, const image_readers::TiffPageTags& p, size_t channels, Image* image) {
    uint32_t tw = 0, th = 0;
    if (!TIFFGetField(t, TIFFTAG_TILEWIDTH, &tw) || !TIFFGetField(t, TIFFTAG_TILELENGTH, &th) ||
        tw == 0 || th == 0)
        return Failed("a tiled TIFF page without its tile size");
    const uint64_t tile_line = uint64_t{tw} * channels;
    if (TIFFTileSize64(t) != tile_line * th) return Failed("unexpected tile size of a TIFF page");
    std::vector<uint8_t> tile(static_cast<size_t>(tile_line * th));
    for (uint32_t ty = 0; ty < p.height; ty += th) {
        const uint32_t rows = std::min(th, p.height - ty);
        for (uint32_t tx = 0; tx < p.width; tx += tw) {
            if (TIFFReadTile(t, tile.data(), tx, ty, 0, 0) < 0) return false;
            const size_t bytes = size_t{std::min(tw, p.width - tx)} * channels;
            for (uint32_t r = 0; r < rows; ++r) {
                std::memcpy(image->row(static_cast<int>(ty + r)) + size_t{tx} * channels,
                            tile.data() + r * tile_line, bytes);
            }
        }
    }
    return true;
}

}  // namespace

bool TiffRowsApply(void* tiff, const image_readers::TiffPageTags& p) {
    if (p.bits != 8 || p.sampleFormat != SAMPLEFORMAT_UINT || p.extraSamples != 0) return false;
    if (p.compression == COMPRESSION_OJPEG || !TopLeft(static_cast<TIFF*>(tiff))) return false;
    const uint16_t photometric = p.photometric.value_or(0);
    if (p.samples == 3) {
        if (p.planar != PLANARCONFIG_CONTIG) return false;
        return photometric == PHOTOMETRIC_RGB ||
               (photometric == PHOTOMETRIC_YCBCR && p.compression == COMPRESSION_JPEG);
    }
    return p.samples == 1 &&
           (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE);
}

bool TiffLoadRows(void* tiff, const image_readers::TiffPageTags& p, Image* image) {
    TIFF* t = static_cast<TIFF*>(tiff);
    const uint16_t photometric = p.photometric.value_or(0);
    if (photometric == PHOTOMETRIC_YCBCR &&
        !TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB))
        return Failed("the JPEG codec could not give RGB");
    const size_t channels = p.samples == 3 ? 3 : 1;
    if (!image->Allocate(static_cast<int>(p.width), static_cast<int>(p.height),
                         channels == 3 ? 24 : 8))
        return false;
    const bool ok = p.tiled ? ReadTiles(t, p, channels, image)
                            : ReadStrips(t, p, size_t{p.width} * channels, image);
    if (!ok) return false;
    if (photometric == PHOTOMETRIC_MINISWHITE) InvertRows(image);
    return true;
}

}  // namespace tess::imaging::detail
