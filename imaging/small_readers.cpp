// Formats no library here reads: PGX (the JPEG 2000 test format, one grey component)
// and bitmaps stored without their BMP file header.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "imaging/codecs.h"

namespace tess::imaging::detail {

namespace {

struct PgxHeader {
    bool big_endian = true;
    bool is_signed = false;
    int depth = 0;
    int64_t width = 0, height = 0;
    size_t data_offset = 0;
};

// "PG ML + 8 640 480\n": byte order, sign, bit depth, width, height.
bool ParsePgx(const std::string& d, PgxHeader* h) {
    size_t i = 0;
    auto skip_blanks = [&] {
        while (i < d.size() && (d[i] == ' ' || d[i] == '\t')) ++i;
    };
    auto number = [&](int64_t* out) {
        skip_blanks();
        size_t start = i;
        int64_t v = 0;
        while (i < d.size() && std::isdigit(static_cast<unsigned char>(d[i])) && i - start < 10) {
            v = v * 10 + (d[i++] - '0');
        }
        *out = v;
        return i > start;
    };
    if (d.compare(0, 2, "PG") != 0) return false;
    i = 2;
    skip_blanks();
    if (d.compare(i, 2, "ML") == 0) {
        h->big_endian = true;
    } else if (d.compare(i, 2, "LM") == 0) {
        h->big_endian = false;
    } else {
        return false;
    }
    i += 2;
    skip_blanks();
    if (i < d.size() && (d[i] == '+' || d[i] == '-')) h->is_signed = d[i++] == '-';
    int64_t depth = 0;
    if (!number(&depth) || !number(&h->width) || !number(&h->height)) return false;
    if (i >= d.size() || !std::isspace(static_cast<unsigned char>(d[i]))) return false;
    h->data_offset = i + 1;
    h->depth = static_cast<int>(depth);
    return h->depth >= 1 && h->depth <= 16 && h->width > 0 && h->height > 0 &&
           h->width * h->height <= kMaxPixels;
}

}  // namespace

bool PgxReadHeader(const std::string& data, ImageHeader* header) {
    PgxHeader h;
    if (!ParsePgx(data, &h)) return false;
    header->width = static_cast<int>(h.width);
    header->height = static_cast<int>(h.height);
    header->xdpi = header->ydpi = 0;
    header->bits_per_pixel = 8;
    header->frames = 1;
    return true;
}

bool PgxLoad(const std::string& data, Image* image) {
    image->Clear();
    PgxHeader h;
    if (!ParsePgx(data, &h)) return false;
    const size_t bytes = h.depth <= 8 ? 1 : 2;
    const size_t count = static_cast<size_t>(h.width) * h.height;
    if (data.size() - h.data_offset < count * bytes) return false;
    if (!image->Allocate(static_cast<int>(h.width), static_cast<int>(h.height), 8)) return false;
    const auto* in = reinterpret_cast<const uint8_t*>(data.data()) + h.data_offset;
    const int64_t max = (int64_t{1} << h.depth) - 1;
    for (int y = 0; y < image->height(); ++y) {
        uint8_t* out = image->row(y);
        for (int x = 0; x < image->width(); ++x) {
            const uint8_t* s = in + (static_cast<size_t>(y) * image->width() + x) * bytes;
            int64_t v = bytes == 1 ? s[0] : h.big_endian ? (s[0] << 8 | s[1]) : (s[1] << 8 | s[0]);
            v &= max;
            if (h.is_signed) {
                // Two's complement in `depth` bits, shifted so the lowest value is 0.
                const int64_t half = int64_t{1} << (h.depth - 1);
                v = (v >= half ? v - 2 * half : v) + half;
            }
            out[x] = static_cast<uint8_t>(h.depth > 8 ? v >> (h.depth - 8) : v * 255 / max);
        }
    }
    return true;
}

std::string DibToBmp(const std::string& data) {
    if (data.size() < 40) return {};
    auto u16 = [&](size_t o) {
        return static_cast<uint32_t>(static_cast<uint8_t>(data[o]) |
                                     static_cast<uint8_t>(data[o + 1]) << 8);
    };
    auto u32 = [&](size_t o) { return u16(o) | u16(o + 2) << 16; };
    const uint32_t header_size = u32(0);
    if (header_size != 40) return {};
    const uint32_t bit_count = u16(14);
    const uint32_t compression = u32(16);
    uint32_t colours = u32(32);
    if (bit_count <= 8 && colours == 0) colours = 1u << bit_count;
    if (colours > 256) return {};
    // BI_BITFIELDS keeps three masks after the 40-byte header.
    uint32_t masks = compression == 3 ? 12 : 0;
    uint64_t offset = 14 + uint64_t{header_size} + masks + uint64_t{colours} * 4;
    uint64_t size = 14 + data.size();
    if (offset > size || size > 0xFFFFFFFFu) return {};
    std::string bmp = "BM";
    auto put32 = [&](uint32_t v) {
        for (int k = 0; k < 4; ++k) bmp.push_back(static_cast<char>(v >> (8 * k)));
    };
    put32(static_cast<uint32_t>(size));
    put32(0);
    put32(static_cast<uint32_t>(offset));
    bmp += data;
    return bmp;
}

}  // namespace tess::imaging::detail
