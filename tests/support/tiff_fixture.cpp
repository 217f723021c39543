#include "support/tiff_fixture.h"

#include <tiffio.h>

#include <utility>

#include "support/tiff_writer.h"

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
    std::vector<TiffImage> images;
    for (const TiffSpec& s : pages) {
        TiffImage image;
        TiffTags& t = image.tags;
        t.width = s.width;
        t.height = s.height;
        t.bits = s.bits;
        t.samples = s.samples;
        t.photometric = s.photometric;
        t.compression = s.compression;
        t.fillOrder = s.fillOrder;
        t.planar = s.planar;
        t.rowsPerStrip = s.rowsPerStrip;
        t.tileSize = s.tileSize;
        t.predictor = s.predictor;
        t.group3Options = s.compression == COMPRESSION_CCITTFAX3;
        t.t4Options = s.t4Options;
        t.inkSet = s.inkSet;
        t.extraSamples = s.extraSamples;
        t.xResolution = s.xResolution;
        t.yResolution = s.yResolution;
        t.resolutionUnit = s.resolutionUnit;
        if (s.photometric == PHOTOMETRIC_PALETTE) {
            const size_t n = size_t{1} << s.bits;
            t.colorMap.resize(3 * n);
            for (size_t i = 0; i < n; ++i) {
                uint16_t r = static_cast<uint16_t>(i * 255 / (n - 1));
                uint16_t g = static_cast<uint16_t>(255 - r),
                         b = static_cast<uint16_t>((i * 91) & 255);
                if (s.colorMap16) r *= 257, g *= 257, b *= 257;
                t.colorMap[i] = r, t.colorMap[n + i] = g, t.colorMap[2 * n + i] = b;
            }
        }
        const uint64_t row = RowBytes(s);
        image.row = [pixels = PatternPixels(s), row, height = s.height](int plane, uint32_t y) {
            const auto start = static_cast<std::ptrdiff_t>((uint64_t(plane) * height + y) * row);
            return std::vector<uint8_t>(pixels.begin() + start,
                                        pixels.begin() + start + static_cast<std::ptrdiff_t>(row));
        };
        images.push_back(std::move(image));
    }
    return WriteTiffImages(path, images);
}

}  // namespace tess::test
