#include "tiff_fixture.h"

#include <tiffio.h>

#include <algorithm>
#include <memory>

namespace tess::test {

namespace {

uint64_t RowBytes(const TiffSpec& s) {
    const uint64_t perRowSamples = uint64_t{s.width} * (s.planar == 2 ? 1 : s.samples);
    return (perRowSamples * s.bits + 7) / 8;
}

}  // namespace

std::vector<uint8_t> PatternPixels(const TiffSpec& s) {
    // Per plane for planar pages, rows top first.
    const uint64_t row = RowBytes(s);
    const int planes = s.planar == 2 ? s.samples : 1;
    std::vector<uint8_t> data(row * s.height * planes);
    for (int p = 0; p < planes; ++p)
        for (uint32_t y = 0; y < s.height; ++y)
            for (uint64_t x = 0; x < row; ++x) {
                uint8_t v;
                if (s.bits == 1) {
                    // Bars and a diagonal, lighter at the top.
                    v = static_cast<uint8_t>((y < s.height / 4 ? 0x0F : 0xF0) ^
                                             (x == y / 8 ? 0xFF : 0));
                } else {
                    v = static_cast<uint8_t>((x * 7 + y * 3 + p * 50) & 0xFF);
                    if (y % 5 == 0) v = static_cast<uint8_t>(x * 13);  // runs and literals
                }
                data[(p * s.height + y) * row + x] = v;
            }
    return data;
}

bool WriteTiff(const std::string& path, const std::vector<TiffSpec>& pages) {
    std::unique_ptr<TIFF, void (*)(TIFF*)> tif(TIFFOpen(path.c_str(), "w"), TIFFClose);
    if (!tif) return false;
    TIFF* t = tif.get();
    for (const TiffSpec& s : pages) {
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, s.width);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, s.height);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, s.bits);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, s.samples);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, s.photometric);
        TIFFSetField(t, TIFFTAG_COMPRESSION, s.compression);
        TIFFSetField(t, TIFFTAG_FILLORDER, s.fillOrder);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, s.planar);
        if (s.predictor) TIFFSetField(t, TIFFTAG_PREDICTOR, s.predictor);
        if (s.compression == COMPRESSION_CCITTFAX3)
            TIFFSetField(t, TIFFTAG_GROUP3OPTIONS, s.t4Options);
        if (s.inkSet) TIFFSetField(t, TIFFTAG_INKSET, s.inkSet);
        if (s.extraSamples) {
            std::vector<uint16_t> kinds(s.extraSamples, EXTRASAMPLE_UNASSALPHA);
            TIFFSetField(t, TIFFTAG_EXTRASAMPLES, s.extraSamples, kinds.data());
        }
        if (s.xResolution > 0) {
            TIFFSetField(t, TIFFTAG_XRESOLUTION, s.xResolution);
            TIFFSetField(t, TIFFTAG_YRESOLUTION, s.yResolution);
            TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, s.resolutionUnit);
        }
        std::vector<uint16_t> map;
        if (s.photometric == PHOTOMETRIC_PALETTE) {
            const size_t n = size_t{1} << s.bits;
            map.resize(3 * n);
            for (size_t i = 0; i < n; ++i) {
                uint16_t r = static_cast<uint16_t>(i * 255 / (n - 1));
                uint16_t g = static_cast<uint16_t>(255 - r),
                         b = static_cast<uint16_t>((i * 91) & 255);
                if (s.colorMap16) r *= 257, g *= 257, b *= 257;
                map[i] = r, map[n + i] = g, map[2 * n + i] = b;
            }
            TIFFSetField(t, TIFFTAG_COLORMAP, map.data(), map.data() + n, map.data() + 2 * n);
        }
        const std::vector<uint8_t> pixels = PatternPixels(s);
        const uint64_t row = RowBytes(s);
        const int planes = s.planar == 2 ? s.samples : 1;
        if (s.tileSize) {
            TIFFSetField(t, TIFFTAG_TILEWIDTH, s.tileSize);
            TIFFSetField(t, TIFFTAG_TILELENGTH, s.tileSize);
            const uint64_t pixelBytes = s.bits * s.samples / 8;
            std::vector<uint8_t> tile(TIFFTileSize(t));
            for (uint32_t ty = 0; ty < s.height; ty += s.tileSize)
                for (uint32_t tx = 0; tx < s.width; tx += s.tileSize) {
                    std::fill(tile.begin(), tile.end(), 0);
                    for (uint32_t y = 0; y < s.tileSize && ty + y < s.height; ++y)
                        for (uint32_t x = 0; x < s.tileSize && tx + x < s.width; ++x)
                            for (uint64_t k = 0; k < pixelBytes; ++k)
                                tile[(y * s.tileSize + x) * pixelBytes + k] =
                                    pixels[(ty + y) * row + (tx + x) * pixelBytes + k];
                    if (TIFFWriteTile(t, tile.data(), tx, ty, 0, 0) < 0) return false;
                }
        } else {
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, s.rowsPerStrip ? s.rowsPerStrip : s.height);
            std::vector<uint8_t> line(row);
            for (int p = 0; p < planes; ++p)
                for (uint32_t y = 0; y < s.height; ++y) {
                    std::copy_n(pixels.begin() + (p * s.height + y) * row, row, line.begin());
                    if (TIFFWriteScanline(t, line.data(), y, static_cast<uint16_t>(p)) < 0)
                        return false;
                }
        }
        if (!TIFFWriteDirectory(t)) return false;
    }
    return true;
}

}  // namespace tess::test
