// The decoded-frame buffer and its depth conversions.
#include <algorithm>

#include "imaging/codecs.h"
#include "imaging/image_library.h"

namespace tess::imaging {

namespace {

uint8_t Luminance(Rgb c) {
    return static_cast<uint8_t>((c.r * 299 + c.g * 587 + c.b * 114 + 500) / 1000);
}

std::vector<Rgb> GreyRamp(int entries) {
    std::vector<Rgb> p(entries);
    for (int i = 0; i < entries; ++i) {
        auto v = static_cast<uint8_t>(entries > 1 ? i * 255 / (entries - 1) : 0);
        p[i] = {v, v, v};
    }
    return p;
}

}  // namespace

bool Image::Allocate(int width, int height, int bits_per_pixel) {
    return detail::Guarded([&] {
        Clear();
        if (width <= 0 || height <= 0) return false;
        if (int64_t{width} * height > kMaxPixels) return false;
        if (bits_per_pixel != 1 && bits_per_pixel != 4 && bits_per_pixel != 8 &&
            bits_per_pixel != 24)
            return false;
        stride_ = (static_cast<size_t>(width) * bits_per_pixel + 31) / 32 * 4;
        pixels_.assign(stride_ * height, 0);
        width_ = width;
        height_ = height;
        bpp_ = bits_per_pixel;
        if (bpp_ <= 8) palette_ = GreyRamp(1 << bpp_);
        return true;
    });
}

bool Image::Create(int width, int height, int bits_per_pixel) {
    return Allocate(width, height, bits_per_pixel);
}

void Image::Clear() {
    width_ = height_ = bpp_ = 0;
    stride_ = 0;
    pixels_.clear();
    palette_.clear();
    alpha_.clear();
    xdpi_ = ydpi_ = 0;
    frames_ = 1;
    compression_ = 0;
}

Rgb Image::PixelColor(int x, int y) const {
    const uint8_t* r = row(y);
    unsigned index = 0;
    switch (bpp_) {
        case 24:
            return {r[x * 3], r[x * 3 + 1], r[x * 3 + 2]};
        case 8:
            index = r[x];
            break;
        case 4:
            index = (r[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F;
            break;
        case 1:
            index = (r[x / 8] >> (7 - x % 8)) & 1;
            break;
        default:
            return {};
    }
    return index < palette_.size() ? palette_[index] : Rgb{};
}

bool Image::IsGreyRamp() const {
    if (bpp_ == 0 || bpp_ > 8 || palette_.empty()) return false;
    for (size_t i = 0; i < palette_.size(); ++i) {
        if (palette_[i] !=
            Rgb{static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)})
            return false;
    }
    return true;
}

bool Image::IsBlackAndWhite() const {
    const Rgb black{0, 0, 0}, white{255, 255, 255};
    return bpp_ == 1 && palette_.size() == 2 &&
           ((palette_[0] == black && palette_[1] == white) ||
            (palette_[0] == white && palette_[1] == black));
}

void Image::TakePixelsFrom(Image&& converted) {
    converted.alpha_ = std::move(alpha_);
    converted.xdpi_ = xdpi_, converted.ydpi_ = ydpi_;
    converted.frames_ = frames_, converted.compression_ = compression_;
    converted.tiff_compression_ = tiff_compression_, converted.jpeg_quality_ = jpeg_quality_;
    *this = std::move(converted);
}

bool Image::ConvertToGrey() {
    return detail::Guarded([&] {
        if (!valid()) return false;
        if (bpp_ == 8 && IsGreyRamp()) return true;
        Image grey;
        if (!grey.Allocate(width_, height_, 8)) return false;
        grey.palette_ = GreyRamp(256);
        for (int y = 0; y < height_; ++y) {
            uint8_t* out = grey.row(y);
            for (int x = 0; x < width_; ++x) out[x] = Luminance(PixelColor(x, y));
        }
        TakePixelsFrom(std::move(grey));
        return true;
    });
}

bool Image::ConvertTo24() {
    return detail::Guarded([&] {
        if (!valid()) return false;
        if (bpp_ == 24) return true;
        Image rgb;
        if (!rgb.Allocate(width_, height_, 24)) return false;
        for (int y = 0; y < height_; ++y) {
            uint8_t* out = rgb.row(y);
            for (int x = 0; x < width_; ++x) {
                Rgb c = PixelColor(x, y);
                out[x * 3] = c.r, out[x * 3 + 1] = c.g, out[x * 3 + 2] = c.b;
            }
        }
        TakePixelsFrom(std::move(rgb));
        return true;
    });
}

bool Image::Negative() {
    if (bpp_ != 1 || palette_.size() != 2) return false;
    for (uint8_t& b : pixels_) b = static_cast<uint8_t>(~b);
    std::swap(palette_[0], palette_[1]);
    return true;
}

namespace {

// Whether a stored 1 bit is the darker of the two palette entries.
bool OneIsBlack(const std::vector<Rgb>& palette) {
    if (palette.size() < 2) return false;
    return Luminance(palette[1]) < Luminance(palette[0]);
}

}  // namespace

std::vector<uint8_t> Image::BitonalRows() const {
    try {
        if (bpp_ != 1) return {};
        std::vector<uint8_t> rows(pixels_);
        if (!OneIsBlack(palette_)) {
            for (uint8_t& b : rows) b = static_cast<uint8_t>(~b);
        }
        // Padding past the width is never ink: the skew analysis scans whole padded rows.
        const size_t full = static_cast<size_t>(width_) / 8;
        const int rest = width_ % 8;
        for (int y = 0; y < height_; ++y) {
            uint8_t* r = rows.data() + static_cast<size_t>(y) * stride_;
            size_t from = full;
            if (rest) r[from++] &= static_cast<uint8_t>(0xFF00 >> rest);
            std::fill(r + from, r + stride_, 0);
        }
        return rows;
    } catch (...) {
        return {};  // out of memory
    }
}

bool Image::SetBitonalRows(const std::vector<uint8_t>& rows) {
    return detail::Guarded([&] {
        if (bpp_ != 1 || rows.size() != pixels_.size()) return false;
        pixels_ = rows;
        if (!OneIsBlack(palette_)) {
            for (uint8_t& b : pixels_) b = static_cast<uint8_t>(~b);
        }
        return true;
    });
}

void Image::set_jpeg_quality(int quality) {
    if (quality >= 1 && quality <= 100) jpeg_quality_ = quality;
}

}  // namespace tess::imaging

namespace tess::imaging::detail {

bool HasTranslucency(const Image& image) {
    for (uint8_t a : image.alpha()) {
        if (a != 255) return true;
    }
    return false;
}

namespace {

// A 1-bit image whose pixels are either opaque or fully transparent (a GIF or PNG
// transparent colour, an icon's mask) keeps its depth, so it can still be written
// with CCITT coding: its transparent pixels take the white entry. False when the
// alpha has partial values or the palette has no white.
bool FlattenBitonalOverWhite(Image* image) {
    const auto& palette = image->palette();
    const Rgb white{255, 255, 255};
    if (image->bits_per_pixel() != 1 || palette.size() != 2) return false;
    if (palette[0] != white && palette[1] != white) return false;
    const std::vector<uint8_t>& alpha = image->alpha();
    for (uint8_t a : alpha) {
        if (a != 0 && a != 255) return false;
    }
    const bool one_is_white = palette[1] == white;
    for (int y = 0; y < image->height(); ++y) {
        uint8_t* row = image->row(y);
        for (int x = 0; x < image->width(); ++x) {
            if (alpha[static_cast<size_t>(y) * image->width() + x] != 0) continue;
            const auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
            row[x / 8] = static_cast<uint8_t>(one_is_white ? row[x / 8] | bit : row[x / 8] & ~bit);
        }
    }
    image->set_alpha({});
    return true;
}

}  // namespace

bool FlattenOverWhite(Image* image) {
    if (!HasTranslucency(*image)) {
        image->set_alpha({});
        return image->valid();
    }
    if (FlattenBitonalOverWhite(image)) return true;
    std::vector<uint8_t> alpha = image->alpha();
    bool grey = image->bits_per_pixel() == 8 && image->IsGreyRamp();
    if (!grey && !image->ConvertTo24()) return false;
    const int channels = grey ? 1 : 3;
    for (int y = 0; y < image->height(); ++y) {
        uint8_t* row = image->row(y);
        for (int x = 0; x < image->width(); ++x) {
            unsigned a = alpha[static_cast<size_t>(y) * image->width() + x];
            for (int c = 0; c < channels; ++c) {
                uint8_t& v = row[x * channels + c];
                v = static_cast<uint8_t>((v * a + 255 * (255 - a) + 127) / 255);
            }
        }
    }
    image->set_alpha({});
    return true;
}

}  // namespace tess::imaging::detail
