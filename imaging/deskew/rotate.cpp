// Rotation of a 1-bit bitmap in place. The mapping runs forward, source pixel by
// source pixel, in 16.16 fixed point, and touches only ink. Output rows gather in a
// ring just deep enough for the rows one source row can reach; a row is written back
// as soon as no later source row can reach it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "imaging/deskew/deskew.h"

namespace tess::imaging {

namespace {

constexpr int64_t kOne = 65536;

int64_t Fixed(double v) {
    return static_cast<int64_t>(std::llround(v * kOne));
}

// Floor of a 16.16 value as an integer row or column.
int64_t Whole(int64_t v) {
    return v >> 16;
}

struct Rotation {
    int w = 0, h = 0;
    int stride = 0;
    int64_t cx = 0, sx = 0;          // per pixel (+c, +s)
    int64_t startX = 0, startY = 0;  // first pixel of the first source row
    bool downward = true;            // s > 0: a row's first pixel is its highest
    // Destination row first reached by source row j.
    int64_t TopRow(int j) const {
        const int64_t y = startY + j * cx;
        return Whole(downward ? y : y + static_cast<int64_t>(w - 1) * sx);
    }
};

}  // namespace

int RotateBitonalBitmap(uint8_t* bits, float angle, int rowBits, int rows) {
    if (!bits || rowBits <= 0 || rows <= 0) return 0;
    if (std::fabs(angle) < 0.0001f) return 0;
    Rotation r;
    r.w = rowBits;
    r.h = rows;
    r.stride = (rowBits + 7) / 8;
    const double s = std::sin(static_cast<double>(angle)), c = std::cos(static_cast<double>(angle));
    const double as = std::fabs(s), w = rowBits, h = rows;
    r.cx = Fixed(c);
    r.sx = Fixed(s);
    r.startX = Fixed((h * s + w) / 2 - w * c / 2);
    r.startY = Fixed(h / 2 - c * h / 2 - s * w / 2);
    r.downward = s > 0;

    const int ringRows = static_cast<int>(as * w) + 2;
    const int ringBytes = std::max(static_cast<int>(as * h + w * c) / 8 + 4, r.stride);
    // Output columns start left of the bitmap when the rotated page is wider.
    const int margin = std::min(0, static_cast<int>(std::floor((w - w * c - as * h) / 16)));

    // Rows written back before they are read as sources are saved first; this many
    // at most (tall narrow pages, where the top rows' output moves down).
    int64_t ahead = 0;
    for (int j = 0; j < rows; ++j) ahead = std::max(ahead, r.TopRow(j) - j);
    if (ahead > rows) ahead = rows;

    std::vector<uint8_t> ring, source, saved;
    try {
        ring.assign(static_cast<size_t>(ringRows) * ringBytes, 0);
        source.assign(static_cast<size_t>(r.stride), 0);
        saved.assign(static_cast<size_t>(ahead) * r.stride, 0);
    } catch (const std::bad_alloc&) {
        return 0;  // the page stays as it was
    }
    auto ringRow = [&](int64_t y) {
        const int64_t slot = ((y % ringRows) + ringRows) % ringRows;
        return ring.data() + slot * ringBytes;
    };
    auto bitmapRow = [&](int64_t y) { return bits + static_cast<size_t>(y) * r.stride; };

    int next = 0;       // next source row to map
    int savedUpTo = 0;  // source rows [next, savedUpTo) are in `saved`
    // Rows above the first output row are blank: starting the ring at row 0 or
    // above writes them back cleared.
    int64_t oldest = std::min<int64_t>(0, r.TopRow(0));
    auto writeBack = [&]() {
        uint8_t* out = ringRow(oldest);
        if (oldest >= 0 && oldest < rows) {
            for (; savedUpTo <= oldest; ++savedUpTo) {
                if (savedUpTo < next) continue;
                std::copy_n(bitmapRow(savedUpTo), r.stride,
                            saved.data() + static_cast<size_t>(savedUpTo % ahead) * r.stride);
            }
            std::copy_n(out - margin, std::min(r.stride, ringBytes + margin), bitmapRow(oldest));
        }
        std::fill_n(out, ringBytes, 0);
        ++oldest;
    };

    int64_t dx[8], dy[8];
    for (int k = 0; k < 8; ++k) dx[k] = k * r.cx, dy[k] = k * r.sx;
    int64_t rowX = r.startX, rowY = r.startY;
    for (; next < rows; ++next, rowX -= r.sx, rowY += r.cx) {
        const int64_t top = r.TopRow(next);
        while (top > oldest) writeBack();
        if (next < savedUpTo)
            std::copy_n(saved.data() + static_cast<size_t>(next % ahead) * r.stride, r.stride,
                        source.data());
        else
            std::copy_n(bitmapRow(next), r.stride, source.data());
        for (int b = 0; b < r.stride; ++b) {
            const uint8_t byte = source[b];
            if (!byte) continue;
            const int64_t bx = rowX + 8 * b * r.cx, by = rowY + 8 * b * r.sx;
            for (int k = 0; k < 8; ++k) {
                if (!(byte & (0x80 >> k)) || b * 8 + k >= rowBits) continue;
                const int64_t x = bx + dx[k], y = Whole(by + dy[k]);
                if (y < oldest || y >= oldest + ringRows) continue;
                const int64_t column = Whole(x);
                const int64_t at = (column >> 3) - margin;
                if (at < 0 || at >= ringBytes) continue;
                ringRow(y)[at] |= static_cast<uint8_t>(0x80 >> (column & 7));
            }
        }
    }
    while (oldest < rows) writeBack();
    return 0;
}

}  // namespace tess::imaging
