// Skew correction of an A4 300 dpi page of text turned by 2 degrees: the estimate
// and the rotation apart, and the whole step on a decoded page, beside what the
// same page costs to decode and re-encode to Group 4 without it.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "imaging/deskew/deskew.h"
#include "imaging/image_library.h"
#include "platform/temp_dir.h"

namespace {

using tess::imaging::Image;
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

constexpr int kWidth = 2480, kHeight = 3508;

// Lines of letter-sized blocks in words, set straight, then turned by `angle`.
Image TextPage(double angle) {
    const int stride = (kWidth + 31) / 32 * 4;
    std::vector<uint8_t> straight(static_cast<size_t>(stride) * kHeight, 0);
    auto set = [&](int x, int y) {
        straight[static_cast<size_t>(y) * stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    };
    std::mt19937 rng(5);
    for (int base = 300; base < kHeight - 300; base += 50) {
        for (int x = 300; x < kWidth - 400;) {
            const int letters = 2 + static_cast<int>(rng() % 8);
            for (int i = 0; i < letters; ++i) {
                const int w = 12 + static_cast<int>(rng() % 10);
                const int top = rng() % 4 == 0 ? base - 30 : base - 21;
                for (int y = top; y <= base; ++y)
                    for (int xx = x; xx < x + w; ++xx)
                        if ((xx + y) % 5 != 0) set(xx, y);  // a little texture
                x += w + 3;
            }
            x += 20;
        }
    }
    Image page;
    page.Create(kWidth, kHeight, 1);
    page.set_palette({{255, 255, 255}, {0, 0, 0}});
    page.set_dpi(300, 300);
    const double c = std::cos(angle), s = std::sin(angle);
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = page.row(y);
        for (int x = 0; x < kWidth; ++x) {
            const double dx = x - kWidth / 2.0, dy = y - kHeight / 2.0;
            const long sx = std::lround(kWidth / 2.0 + c * dx + s * dy);
            const long sy = std::lround(kHeight / 2.0 - s * dx + c * dy);
            if (sx < 0 || sy < 0 || sx >= kWidth || sy >= kHeight) continue;
            if (straight[static_cast<size_t>(sy) * stride + sx / 8] & (0x80 >> (sx % 8)))
                row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
    return page;
}

}  // namespace

int main() {
    const int rounds = 20;
    const double angle = 2 * 3.14159265358979 / 180;
    tess::platform::TempFile scan("bench", ".tif");
    tess::platform::TempFile out("bench", ".tif");
    {
        Image page = TextPage(angle);
        page.set_tiff_compression(4);
        if (!page.SaveTiff(scan.path())) return 1;
    }

    // Decoded and re-encoded to Group 4, as a page without skew correction is.
    Image page;
    auto start = Clock::now();
    for (int i = 0; i < rounds; ++i) {
        page.Load(scan.path(), tess::imaging::ImageFormat::kTiff);
        page.set_tiff_compression(4);
        page.SaveTiff(out.path());
    }
    const double reencode = Ms(start) / rounds;

    const std::vector<uint8_t> rows = page.BitonalRows();
    const int rowBits = page.bitonal_row_bits();
    float found = 0;
    start = Clock::now();
    for (int i = 0; i < rounds; ++i)
        found = tess::imaging::EstimateSkewAngle(rows.data(), rowBits, kHeight, 0, 0, rowBits - 1,
                                                 kHeight - 1);
    const double estimate = Ms(start) / rounds;

    double rotate = 0;
    for (int i = 0; i < rounds; ++i) {
        std::vector<uint8_t> copy = rows;
        start = Clock::now();
        tess::imaging::RotateBitonalBitmap(copy.data(), -found, rowBits, kHeight);
        rotate += Ms(start);
    }
    rotate /= rounds;

    // The whole step on the decoded page: its bitmap taken out, estimated, turned
    // and put back.
    double whole = 0;
    for (int i = 0; i < rounds; ++i) {
        page.Load(scan.path(), tess::imaging::ImageFormat::kTiff);
        start = Clock::now();
        tess::imaging::ConvDeskewImage(page);
        whole += Ms(start);
    }
    whole /= rounds;

    std::printf(
        "A4 300 dpi text page turned 2 deg (found %.2f deg): estimate %.1f ms, rotation %.1f ms, "
        "whole deskew step %.1f ms; decode + Group 4 re-encode %.1f ms; deskew / re-encode %.2f\n",
        found * 180 / 3.14159265358979, estimate, rotate, whole, reencode, whole / reencode);
    return 0;
}
