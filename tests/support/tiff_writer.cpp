#include "support/tiff_writer.h"

#include <tiffio.h>

#include <algorithm>
#include <memory>

namespace tess::test {

namespace {

void SetTags(TIFF* t, const TiffTags& s) {
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, s.width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, s.height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, s.bits);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, s.samples);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, s.planar);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, s.photometric);
    TIFFSetField(t, TIFFTAG_COMPRESSION, s.compression);
    TIFFSetField(t, TIFFTAG_FILLORDER, s.fillOrder);
    if (s.xResolution > 0) {
        TIFFSetField(t, TIFFTAG_XRESOLUTION, s.xResolution);
        TIFFSetField(t, TIFFTAG_YRESOLUTION, s.yResolution);
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, s.resolutionUnit);
    }
    if (s.pageCount > 0) {
        TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        TIFFSetField(t, TIFFTAG_PAGENUMBER, s.pageNumber, s.pageCount);
    }
    if (s.predictor) TIFFSetField(t, TIFFTAG_PREDICTOR, s.predictor);
    if (s.jpegQuality > 0) TIFFSetField(t, TIFFTAG_JPEGQUALITY, s.jpegQuality);
    if (s.jpegYCbCr) {
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
        TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    }
    if (s.group3Options) TIFFSetField(t, TIFFTAG_GROUP3OPTIONS, s.t4Options);
    if (s.inkSet) TIFFSetField(t, TIFFTAG_INKSET, s.inkSet);
    if (s.extraSamples) {
        std::vector<uint16_t> kinds(s.extraSamples, s.extraSampleKind);
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, s.extraSamples, kinds.data());
    }
    if (s.sampleFormat) TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, s.sampleFormat);
    if (s.orientation) TIFFSetField(t, TIFFTAG_ORIENTATION, s.orientation);
    if (!s.colorMap.empty()) {
        const size_t n = s.colorMap.size() / 3;
        std::vector<uint16_t> map = s.colorMap;
        TIFFSetField(t, TIFFTAG_COLORMAP, map.data(), map.data() + n, map.data() + 2 * n);
    }
}

// The page's rows cut into square tiles of the first plane.
bool WriteTiles(TIFF* t, const TiffImage& page) {
    const TiffTags& s = page.tags;
    const uint32_t side = s.tileSize;
    TIFFSetField(t, TIFFTAG_TILEWIDTH, side);
    TIFFSetField(t, TIFFTAG_TILELENGTH, side);
    const size_t tile_row = static_cast<size_t>(TIFFTileRowSize(t));
    std::vector<uint8_t> tile(tile_row * side);
    for (uint32_t ty = 0; ty < s.height; ty += side) {
        std::vector<std::vector<uint8_t>> rows;
        for (uint32_t y = ty; y < ty + side && y < s.height; ++y) rows.push_back(page.row(0, y));
        for (uint32_t tx = 0; tx < s.width; tx += side) {
            std::fill(tile.begin(), tile.end(), 0);
            const size_t start = tile_row * (tx / side);
            for (size_t r = 0; r < rows.size(); ++r) {
                if (start >= rows[r].size()) continue;
                const size_t n = std::min(tile_row, rows[r].size() - start);
                std::copy_n(rows[r].begin() + static_cast<std::ptrdiff_t>(start), n,
                            tile.begin() + static_cast<std::ptrdiff_t>(r * tile_row));
            }
            if (TIFFWriteTile(t, tile.data(), tx, ty, 0, 0) < 0) return false;
        }
    }
    return true;
}

bool WriteStrips(TIFF* t, const TiffImage& page) {
    const TiffTags& s = page.tags;
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, s.rowsPerStrip ? s.rowsPerStrip : s.height);
    const int planes = s.planar == PLANARCONFIG_SEPARATE ? s.samples : 1;
    for (int p = 0; p < planes; ++p) {
        for (uint32_t y = 0; y < s.height; ++y) {
            std::vector<uint8_t> row = page.row(p, y);
            if (TIFFWriteScanline(t, row.data(), y, static_cast<uint16_t>(p)) < 0) return false;
        }
    }
    return true;
}

}  // namespace

bool WriteTiffImages(const std::string& path, const std::vector<TiffImage>& pages,
                     const char* open_mode) {
    std::unique_ptr<TIFF, void (*)(TIFF*)> tif(TIFFOpen(path.c_str(), open_mode), TIFFClose);
    if (!tif) return false;
    for (const TiffImage& page : pages) {
        SetTags(tif.get(), page.tags);
        const bool written =
            page.tags.tileSize ? WriteTiles(tif.get(), page) : WriteStrips(tif.get(), page);
        if (!written || !TIFFWriteDirectory(tif.get())) return false;
    }
    return true;
}

}  // namespace tess::test
