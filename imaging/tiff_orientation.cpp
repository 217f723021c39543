// A TIFF page decoded in the order its rows and columns are stored, turned to
// stand as its Orientation tag says: mirrored, turned half-way round, or (for the
// pages stored by columns) turned a quarter round, taller than wide where it was
// stored wider than tall.
#include <cstdint>
#include <utility>
#include <vector>

#include "imaging/codecs.h"

namespace tess::imaging::detail {

namespace {

// The value of pixel x of a row of `bits` bits per pixel (1 and 4 packed most
// significant bits first; 24 as one 0xRRGGBB value).
uint32_t Get(const uint8_t* row, int x, int bits) {
    switch (bits) {
        case 1:
            return (row[x / 8] >> (7 - x % 8)) & 1u;
        case 4:
            return x % 2 ? row[x / 2] & 0x0Fu : row[x / 2] >> 4;
        case 8:
            return row[x];
        default: {
            const uint8_t* p = row + static_cast<size_t>(x) * 3;
            return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
        }
    }
}

// Sets pixel x of a row that starts out cleared.
void Put(uint8_t* row, int x, int bits, uint32_t v) {
    switch (bits) {
        case 1:
            row[x / 8] |= static_cast<uint8_t>(v << (7 - x % 8));
            break;
        case 4:
            row[x / 2] |= static_cast<uint8_t>(x % 2 ? v : v << 4);
            break;
        case 8:
            row[x] = static_cast<uint8_t>(v);
            break;
        default: {
            uint8_t* p = row + static_cast<size_t>(x) * 3;
            p[0] = static_cast<uint8_t>(v >> 16), p[1] = static_cast<uint8_t>(v >> 8);
            p[2] = static_cast<uint8_t>(v);
            break;
        }
    }
}

}  // namespace

bool TurnUpright(Image* image, const image_readers::TiffPageTags& p) {
    if (p.upright()) return true;
    const int W = image->width(), H = image->height(), bits = image->bits_per_pixel();
    const bool byColumns = p.storedByColumns();
    const int w = byColumns ? H : W, h = byColumns ? W : H;
    Image turned;
    if (!turned.Allocate(w, h, bits)) return false;
    turned.set_palette(image->palette());
    const std::vector<uint8_t>& alpha = image->alpha();
    std::vector<uint8_t> turnedAlpha(alpha.empty() ? 0 : alpha.size());
    for (int y = 0; y < h; ++y) {
        uint8_t* out = turned.row(y);
        for (int x = 0; x < w; ++x) {
            // The stored pixel that stands at (x, y).
            int sx = x, sy = y;
            switch (p.orientation) {
                case 2:
                    sx = W - 1 - x;
                    break;  // mirrored
                case 3:
                    sx = W - 1 - x, sy = H - 1 - y;
                    break;  // half-way round
                case 4:
                    sy = H - 1 - y;
                    break;  // upside down, mirrored
                case 5:
                    sx = y, sy = x;
                    break;  // rows are the columns
                case 6:
                    sx = y, sy = H - 1 - x;
                    break;  // a quarter round clockwise
                case 7:
                    sx = W - 1 - y, sy = H - 1 - x;
                    break;
                case 8:
                    sx = W - 1 - y, sy = x;
                    break;  // a quarter round counter-clockwise
                default:
                    break;
            }
            Put(out, x, bits, Get(image->row(sy), sx, bits));
            if (!alpha.empty())
                turnedAlpha[static_cast<size_t>(y) * w + x] =
                    alpha[static_cast<size_t>(sy) * W + sx];
        }
    }
    turned.set_alpha(std::move(turnedAlpha));
    *image = std::move(turned);
    return true;
}

}  // namespace tess::imaging::detail
