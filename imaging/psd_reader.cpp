// The composite image of a Photoshop file, read with bounds checks on every length.
#include "imaging/psd_reader.h"

#include <cstring>

#include "imaging/codecs.h"

namespace tess::imaging {

namespace {

enum Mode { kBitmap = 0, kGrey = 1, kIndexed = 2, kRgb = 3, kCmyk = 4, kDuotone = 8 };

class Reader {
  public:
    explicit Reader(const std::string& d)
        : data_(reinterpret_cast<const uint8_t*>(d.data())), size_(d.size()) {}

    bool Has(uint64_t n) const { return pos_ <= size_ && n <= size_ - pos_; }
    uint64_t Be(int bytes) {
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v = v << 8 | data_[pos_ + i];
        pos_ += bytes;
        return v;
    }
    bool Skip(uint64_t n) {
        if (!Has(n)) return false;
        pos_ += n;
        return true;
    }
    const uint8_t* here() const { return data_ + pos_; }
    uint64_t pos() const { return pos_; }

  private:
    const uint8_t* data_;
    uint64_t size_;
    uint64_t pos_ = 0;
};

// PackBits: n < 128 copies n + 1 bytes, n > 128 repeats the next byte 257 - n times.
bool UnpackBits(const uint8_t* in, uint64_t in_size, uint8_t* out, size_t out_size) {
    uint64_t i = 0;
    size_t o = 0;
    while (o < out_size) {
        if (i >= in_size) return false;
        uint8_t n = in[i++];
        if (n < 128) {
            size_t count = size_t{n} + 1;
            if (count > in_size - i || count > out_size - o) return false;
            std::memcpy(out + o, in + i, count);
            i += count;
            o += count;
        } else if (n > 128) {
            size_t count = 257 - size_t{n};
            if (i >= in_size || count > out_size - o) return false;
            std::memset(out + o, in[i++], count);
            o += count;
        }
    }
    return true;
}

// Pixels per inch from the ResolutionInfo resource (id 0x03ED), or 0. Photoshop
// keeps the value in pixels per inch whatever unit it shows.
double ResolutionOf(const uint8_t* data, uint64_t size) {
    uint64_t at = 0;
    auto be = [&](uint64_t o, int bytes) {
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v = v << 8 | data[o + i];
        return v;
    };
    while (at + 12 <= size && std::memcmp(data + at, "8BIM", 4) == 0) {
        const uint64_t id = be(at + 4, 2);
        uint64_t name = 1 + uint64_t{data[at + 6]};  // Pascal string, padded to even
        name += name % 2;
        const uint64_t length_at = at + 6 + name;
        if (length_at + 4 > size) return 0;
        const uint64_t length = be(length_at, 4);
        const uint64_t body = length_at + 4;
        if (length > size - body) return 0;
        if (id == 0x03ED && length >= 16) return static_cast<double>(be(body, 4)) / 65536.0;
        at = body + length + length % 2;
    }
    return 0;
}

// Whether the layer and mask section (`size` bytes at `data`) starts with layer
// information whose count of layers is negative.
bool NegativeLayerCount(const uint8_t* data, uint64_t size, bool big) {
    const int length_bytes = big ? 8 : 4;
    if (size < static_cast<uint64_t>(length_bytes) + 2) return false;
    uint64_t info_size = 0;
    for (int i = 0; i < length_bytes; ++i) info_size = info_size << 8 | data[i];
    if (info_size < 2) return false;
    return (data[length_bytes] & 0x80) != 0;
}

// A failure of the file, kept as the image library's reason.
bool Bad(const std::string& why) {
    return detail::Failed("PSD: " + why);
}

bool EndsEarly() {
    return Bad("the file ends early");
}

std::string ModeName(uint64_t mode) {
    switch (mode) {
        case kBitmap:
            return "bitmap";
        case kGrey:
            return "greyscale";
        case kIndexed:
            return "indexed-colour";
        case kRgb:
            return "RGB";
        case kCmyk:
            return "CMYK";
        case 7:
            return "multichannel";
        case kDuotone:
            return "duotone";
        case 9:
            return "Lab";
        default:
            return "colour mode " + std::to_string(mode);
    }
}

bool LoadComposite(const std::string& bytes, Image* image) {
    Reader r(bytes);
    if (r.Has(4) && std::memcmp(r.here(), "8BPS", 4) != 0) return Bad("not a Photoshop file");
    if (!r.Has(26)) return EndsEarly();
    r.Skip(4);
    const uint64_t version = r.Be(2);
    if (version != 1 && version != 2)
        return Bad("damaged header: version " + std::to_string(version) + ", not 1 or 2");
    const bool big = version == 2;
    r.Skip(6);
    const uint64_t channels = r.Be(2);
    const uint64_t height = r.Be(4);
    const uint64_t width = r.Be(4);
    const uint64_t depth = r.Be(2);
    const uint64_t mode = r.Be(2);
    if (width == 0 || height == 0 || width * height > static_cast<uint64_t>(kMaxPixels))
        return Bad(detail::SizeOutOfRange(width, height));
    uint64_t planes;
    switch (mode) {
        case kBitmap:
            planes = depth == 1 ? 1 : 0;
            break;
        case kGrey:
        case kIndexed:
        case kDuotone:
            planes = 1;
            break;
        case kRgb:
            planes = 3;
            break;
        case kCmyk:
            planes = 4;
            break;
        default:
            planes = 0;
    }
    // Bitmaps have 1 bit a sample, indexed images 8, the others 8 or 16.
    const bool depth_read = mode == kBitmap    ? depth == 1
                            : mode == kIndexed ? depth == 8
                                               : depth == 8 || depth == 16;
    if (planes == 0 || !depth_read)
        return Bad(ModeName(mode) + " images of " + std::to_string(depth) +
                   " bits a sample are not read");
    if (channels < planes || channels > 56)
        return Bad("damaged header: its " + ModeName(mode) + " image has " +
                   std::to_string(channels) + " channels");

    // Colour mode data (the palette of indexed images), image resources, layers.
    if (!r.Has(4)) return EndsEarly();
    uint64_t colour_data = r.Be(4);
    std::vector<Rgb> palette;
    if (mode == kIndexed) {
        if (colour_data < 768) return Bad("damaged header: the palette is cut short");
        if (!r.Has(768)) return EndsEarly();
        const uint8_t* p = r.here();
        palette.resize(256);
        for (int i = 0; i < 256; ++i) palette[i] = {p[i], p[256 + i], p[512 + i]};
    }
    if (!r.Skip(colour_data) || !r.Has(4)) return EndsEarly();
    const uint64_t resources_size = r.Be(4);
    if (!r.Has(resources_size)) return EndsEarly();
    double dpi = ResolutionOf(r.here(), resources_size);
    r.Skip(resources_size);
    if (!r.Has(big ? 8 : 4)) return EndsEarly();
    const uint64_t layers_size = r.Be(big ? 8 : 4);
    if (!r.Has(layers_size)) return EndsEarly();
    // The first extra channel is the composite's transparency when the layer count
    // is negative; otherwise extra channels are saved selections, not transparency.
    const bool transparent = channels > planes && mode != kBitmap && mode != kIndexed &&
                             NegativeLayerCount(r.here(), layers_size, big);
    r.Skip(layers_size);
    if (!r.Has(2)) return EndsEarly();
    const uint64_t compression = r.Be(2);
    const uint64_t stored = planes + (transparent ? 1 : 0);  // planes read, alpha last

    const size_t row_bytes = depth == 1 ? (width + 7) / 8 : width * (depth / 8);
    if (compression > 1) {
        const std::string how =
            compression <= 3 ? "with Zip" : "by method " + std::to_string(compression);
        return Bad("its composite image is compressed " + how +
                   ", which this program does not read");
    }
    std::vector<std::vector<uint8_t>> plane(stored, std::vector<uint8_t>(row_bytes * height));
    if (compression == 0) {
        for (uint64_t c = 0; c < stored; ++c) {
            if (!r.Has(row_bytes * height)) return EndsEarly();
            std::memcpy(plane[c].data(), r.here(), row_bytes * height);
            r.Skip(row_bytes * height);
        }
    } else {
        const int count_size = big ? 4 : 2;
        if (channels * height > (uint64_t{1} << 40) / count_size ||
            !r.Has(channels * height * count_size)) {
            return EndsEarly();
        }
        std::vector<uint64_t> counts(channels * height);
        for (uint64_t& n : counts) n = r.Be(count_size);
        for (uint64_t c = 0; c < stored; ++c) {
            for (uint64_t y = 0; y < height; ++y) {
                uint64_t n = counts[c * height + y];
                if (!r.Has(n)) return EndsEarly();
                if (!UnpackBits(r.here(), n, plane[c].data() + row_bytes * y, row_bytes))
                    return Bad("damaged PackBits data in row " + std::to_string(y + 1) +
                               " of channel " + std::to_string(c + 1));
                r.Skip(n);
            }
        }
    }

    auto sample = [&](uint64_t c, uint64_t y, uint64_t x) -> unsigned {
        // 16-bit samples are big-endian: their high byte is the 8-bit value.
        return plane[c][row_bytes * y + x * (depth / 8)];
    };
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    if (mode == kBitmap) {
        if (!image->Allocate(w, h, 1)) return false;
        image->set_palette({{255, 255, 255}, {0, 0, 0}});  // a set bit is black
        for (int y = 0; y < h; ++y)
            std::memcpy(image->row(y), plane[0].data() + row_bytes * y, row_bytes);
    } else if (mode == kGrey || mode == kDuotone || mode == kIndexed) {
        if (!image->Allocate(w, h, 8)) return false;
        if (mode == kIndexed) image->set_palette(palette);
        for (int y = 0; y < h; ++y) {
            uint8_t* out = image->row(y);
            for (int x = 0; x < w; ++x) out[x] = static_cast<uint8_t>(sample(0, y, x));
        }
    } else {
        if (!image->Allocate(w, h, 24)) return false;
        for (int y = 0; y < h; ++y) {
            uint8_t* out = image->row(y);
            for (int x = 0; x < w; ++x) {
                if (mode == kRgb) {
                    for (int c = 0; c < 3; ++c)
                        out[x * 3 + c] = static_cast<uint8_t>(sample(c, y, x));
                } else {
                    // Photoshop stores CMYK inverted: 255 is no ink.
                    unsigned k = sample(3, y, x);
                    for (int c = 0; c < 3; ++c) {
                        out[x * 3 + c] = static_cast<uint8_t>(sample(c, y, x) * k / 255);
                    }
                }
            }
        }
    }
    if (transparent) {
        std::vector<uint8_t> alpha(static_cast<size_t>(width) * height);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                alpha[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(sample(planes, y, x));
        image->set_alpha(std::move(alpha));
    }
    image->set_dpi(dpi, dpi);
    image->set_source(1, 0);
    return true;
}

}  // namespace

bool LoadPsdComposite(const std::string& bytes, Image* image) {
    image->Clear();
    const bool ok = detail::Guarded([&] { return LoadComposite(bytes, image); });
    if (!ok) image->Clear();
    return ok;
}

}  // namespace tess::imaging
