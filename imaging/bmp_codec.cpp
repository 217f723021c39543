// Windows bitmaps of the common kinds read by our own code: an info header of 40,
// 108 or 124 bytes, or an OS/2 2.x header cut short after 16 to 36 of its bytes
// (the fields it leaves out are 0), 1, 4 or 8 bits of palette index (the 4- and
// 8-bit ones also run-length coded) or 24 bits of colour, stored bottom-up or
// (uncompressed) top-down. Palette images keep their palette at the depth its size
// gives (an 8-bit palette of greys becoming grey values), indices beyond the palette
// and pixels a run-length bitmap skips taking entry 0; 24-bit ones stay 24 bits. One
// whose pixel offset points back into its headers or palette is refused, and so is
// one whose runs leave their row or the picture, one whose pixels are a JPEG or PNG
// picture, or a short OS/2 header of what OS/2 bitmaps do not hold, with what it
// is. Bit-field, 16- and 32-bit bitmaps and OS/2 bitmaps of 12 or 64 header bytes
// are left to the codec module's reader.
#include <cstdint>
#include <cstring>
#include <vector>

#include "imaging/codecs.h"

namespace tess::imaging::detail {

namespace {

uint32_t Le32(const std::string& d, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(d[at])) |
           static_cast<uint32_t>(static_cast<uint8_t>(d[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(d[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(d[at + 3])) << 24;
}

uint16_t Le16(const std::string& d, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(d[at]) | static_cast<uint8_t>(d[at + 1])
                                                                   << 8);
}

constexpr uint32_t kRle8 = 1, kRle4 = 2;

struct Layout : PlainFacts {
    bool topDown = false;
    uint32_t compression = 0;  // 0, kRle8 or kRle4
    int bits = 0;              // stored bits per pixel
    bool greyValues = false;
    std::vector<Rgb> palette;  // the file's entries
    uint64_t paletteAt = 0;    // where the headers end
    uint64_t pixelsAt = 0;
    uint64_t stride = 0;
};

// An OS/2 2.x header may stop after any of its fields from the bit count on.
bool ShortOs2Header(uint32_t headerSize) {
    return headerSize >= 16 && headerSize < 40 && headerSize % 4 == 0;
}

// The header's 32-bit field at `at`, or 0 where the header stops before it.
uint32_t Field32(const std::string& d, uint32_t headerSize, size_t at) {
    return at + 4 <= 14 + uint64_t{headerSize} ? Le32(d, at) : 0;
}

// What the bitmap is, when it is a kind this program does not read although its
// header is sound: its pixels are a picture of another format or compressed in a
// way only OS/2 uses, or its short OS/2 header gives a depth no OS/2 bitmap has.
// Empty for any other file.
std::string UnreadKind(const std::string& d) {
    if (d.size() < 30 || d.compare(0, 2, "BM") != 0) return {};
    const uint32_t headerSize = Le32(d, 14);
    if (d.size() < 14 + uint64_t{headerSize}) return {};
    // 40 bytes is a Windows header; an OS/2 one is shorter, or of 64 bytes.
    const bool os2 = ShortOs2Header(headerSize) || headerSize == 64;
    const uint32_t compression = Field32(d, headerSize, 30);
    const std::string os2Kind =
        "an OS/2 bitmap (its header of " + std::to_string(headerSize) + " bytes)";
    if (os2 && compression > 2)
        return os2Kind + " compressed " +
               (compression == 3   ? std::string("with Huffman 1D")
                : compression == 4 ? std::string("with RLE24")
                                   : "by method " + std::to_string(compression)) +
               ", which this program does not read";
    if (!os2 && headerSize >= 40 && (compression == 4 || compression == 5))
        return std::string("the bitmap's pixels are a ") + (compression == 4 ? "JPEG" : "PNG") +
               " picture (compression " + std::to_string(compression) +
               "), which this program does not read";
    const uint16_t bits = Le16(d, 28);
    if (ShortOs2Header(headerSize) && bits != 1 && bits != 4 && bits != 8 && bits != 24)
        return os2Kind + " of " + std::to_string(bits) +
               " bits a pixel, which OS/2 bitmaps do not have";
    return {};
}

// Reads the headers; false when the bitmap is not one of ours.
bool ReadLayout(const std::string& d, Layout* layout) {
    Layout& l = *layout;
    if (d.size() < 30 || d.compare(0, 2, "BM") != 0) return false;
    const uint32_t headerSize = Le32(d, 14);
    if (headerSize != 40 && headerSize != 108 && headerSize != 124 && !ShortOs2Header(headerSize))
        return false;
    if (d.size() < 14 + uint64_t{headerSize}) return false;
    const auto width = static_cast<int32_t>(Le32(d, 18));
    const auto height = static_cast<int32_t>(Le32(d, 22));
    l.bits = Le16(d, 28);
    l.compression = Field32(d, headerSize, 30);
    if (Le16(d, 26) != 1) return false;
    if (l.bits != 1 && l.bits != 4 && l.bits != 8 && l.bits != 24) return false;
    if (width <= 0 || height == 0 || height == INT32_MIN) return false;
    const bool rle =
        (l.compression == kRle8 && l.bits == 8) || (l.compression == kRle4 && l.bits == 4);
    if (l.compression != 0 && (!rle || height < 0)) return false;
    l.width = static_cast<uint32_t>(width);
    l.topDown = height < 0;
    l.height = static_cast<uint32_t>(height < 0 ? -height : height);
    const auto xppm = static_cast<int32_t>(Field32(d, headerSize, 38));
    const auto yppm = static_cast<int32_t>(Field32(d, headerSize, 42));
    if (xppm > 0 && yppm > 0) {
        // Dots per centimetre, then per inch.
        l.xdpi = xppm / 100.0 * 2.54;
        l.ydpi = yppm / 100.0 * 2.54;
    }
    l.pixelsAt = Le32(d, 10);
    l.stride = (uint64_t{l.width} * l.bits + 31) / 32 * 4;
    l.paletteAt = 14 + uint64_t{headerSize};
    if (l.bits == 24) {
        l.depth = 24;
        return true;
    }
    uint32_t colours = Field32(d, headerSize, 46);
    if (colours == 0) colours = 1u << l.bits;
    if (colours > (1u << l.bits)) return false;
    if (l.paletteAt + uint64_t{colours} * 4 > d.size()) return false;
    bool grey = true;
    for (uint32_t i = 0; i < colours; ++i) {
        const size_t at = static_cast<size_t>(l.paletteAt + uint64_t{i} * 4);
        const Rgb c{static_cast<uint8_t>(d[at + 2]), static_cast<uint8_t>(d[at + 1]),
                    static_cast<uint8_t>(d[at])};
        grey = grey && c.r == c.g && c.g == c.b;
        l.palette.push_back(c);
    }
    l.depth = PaletteDepth(colours);
    l.greyValues = l.depth == 8 && grey;
    return true;
}

// Reads the headers of a bitmap of ours and checks where its pixels start: an offset
// into the headers or the palette would read them as pixels, a picture shifted by
// rows and columns. kFailed (with the reason) for such a bitmap.
DirectRead Classify(const std::string& d, Layout* layout) {
    if (const std::string kind = UnreadKind(d); !kind.empty()) {
        Failed(kind);
        return DirectRead::kFailed;
    }
    if (!ReadLayout(d, layout)) return DirectRead::kNotMine;
    const Layout& l = *layout;
    if (l.pixelsAt < l.paletteAt) {
        Failed("the bitmap's pixel offset points inside its header");
        return DirectRead::kFailed;
    }
    if (l.pixelsAt < l.paletteAt + l.palette.size() * 4) {
        Failed("the bitmap's pixel offset points inside its palette");
        return DirectRead::kFailed;
    }
    return DirectRead::kDone;
}

// What stops run-length data short of a whole picture.
enum class RunFault { kNone, kEndsEarly, kPastRow, kPastImage };

// Expands run-length coded indices into one byte a pixel, bottom row first, as an
// uncompressed 8-bit bitmap would store them. Pixels a delta skips keep entry 0;
// a run or a delta that leaves its row, or a delta that leaves the picture, is
// damage: what it meant cannot be told, and the pixels it would place are lost.
RunFault ExpandRunLengths(const std::string& d, const Layout& l, std::vector<uint8_t>* indices) {
    indices->assign(size_t{l.width} * l.height, 0);
    size_t at = static_cast<size_t>(l.pixelsAt);
    uint64_t x = 0, y = 0;
    const bool four = l.compression == kRle4;
    // Encoders may fill a row up to its stored size, a whole number of 32-bit words
    // as an uncompressed row would take: those pixels are padding and dropped.
    const uint64_t perWord = four ? 8 : 4;
    const uint64_t rowEnd = (uint64_t{l.width} + perWord - 1) / perWord * perWord;
    auto put = [&](unsigned index) {
        if (x < l.width && y < l.height)
            (*indices)[static_cast<size_t>(y * l.width + x)] = static_cast<uint8_t>(index);
        ++x;
    };
    while (y < l.height) {
        if (at + 2 > d.size()) return RunFault::kEndsEarly;
        const unsigned count = static_cast<uint8_t>(d[at]);
        const unsigned value = static_cast<uint8_t>(d[at + 1]);
        at += 2;
        if (count > 0) {
            if (x + count > rowEnd) return RunFault::kPastRow;
            for (unsigned i = 0; i < count; ++i)
                put(four ? (i % 2 ? value & 0x0F : value >> 4) : value);
        } else if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of bitmap
            break;
        } else if (value == 2) {  // move right and up
            if (at + 2 > d.size()) return RunFault::kEndsEarly;
            x += static_cast<uint8_t>(d[at]);
            y += static_cast<uint8_t>(d[at + 1]);
            at += 2;
            if (x > rowEnd) return RunFault::kPastRow;
            // The end of the picture, where nothing more is placed, is as far as it goes.
            if (y > l.height || (y == l.height && x > 0)) return RunFault::kPastImage;
        } else {  // `value` indices as they are, padded to a 16-bit boundary
            if (x + value > rowEnd) return RunFault::kPastRow;
            const size_t bytes = four ? (value + 1) / 2 : value;
            if (at + bytes > d.size()) return RunFault::kEndsEarly;
            for (unsigned i = 0; i < value; ++i) {
                const auto b = static_cast<uint8_t>(d[at + (four ? i / 2 : i)]);
                put(four ? (i % 2 ? b & 0x0F : b >> 4) : b);
            }
            at += bytes + bytes % 2;
        }
    }
    return RunFault::kNone;
}

unsigned Index(const uint8_t* row, uint32_t x, int bits) {
    switch (bits) {
        case 8:
            return row[x];
        case 4:
            return (row[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F;
        default:
            return (row[x / 8] >> (7 - x % 8)) & 1;
    }
}

}  // namespace

DirectRead BmpReadHeader(const std::string& data, ImageHeader* header) {
    Layout l;
    if (const DirectRead read = Classify(data, &l); read != DirectRead::kDone) return read;
    return HeaderFromFacts(l, header);
}

DirectRead BmpLoad(const std::string& data, Image* image) {
    image->Clear();
    Layout l;
    if (const DirectRead read = Classify(data, &l); read != DirectRead::kDone) return read;
    // The size is checked before anything is allocated for it: run-length data
    // expands to one byte a pixel, whatever few bytes the file holds.
    ImageHeader checked;
    if (HeaderFromFacts(l, &checked) != DirectRead::kDone) return DirectRead::kFailed;
    std::vector<uint8_t> expanded;
    if (l.compression != 0) {
        const RunFault fault =
            l.pixelsAt > data.size() ? RunFault::kEndsEarly : ExpandRunLengths(data, l, &expanded);
        if (fault != RunFault::kNone) {
            Failed(fault == RunFault::kEndsEarly ? "the bitmap's pixels end early"
                   : fault == RunFault::kPastRow
                       ? "the bitmap's run-length data runs past the end of a row"
                       : "the bitmap's run-length data moves past its last row");
            return DirectRead::kFailed;
        }
        l.bits = 8;
        l.stride = l.width;
    } else if (l.pixelsAt > data.size() || l.stride * l.height > data.size() - l.pixelsAt) {
        Failed("the bitmap's pixels end early");
        return DirectRead::kFailed;
    }
    if (!AllocateForFacts(l, image)) return DirectRead::kFailed;
    if (!l.palette.empty() && !l.greyValues) {
        std::vector<Rgb> palette = l.palette;
        palette.resize(size_t{1} << l.depth);
        image->set_palette(std::move(palette));
    }
    const auto* pixels = expanded.empty()
                             ? reinterpret_cast<const uint8_t*>(data.data()) + l.pixelsAt
                             : expanded.data();
    for (uint32_t y = 0; y < l.height; ++y) {
        const uint8_t* in = pixels + (l.topDown ? y : l.height - 1 - y) * l.stride;
        uint8_t* out = image->row(static_cast<int>(y));
        if (l.depth == 24) {
            for (uint32_t x = 0; x < l.width; ++x) {
                out[x * 3] = in[x * 3 + 2];
                out[x * 3 + 1] = in[x * 3 + 1];
                out[x * 3 + 2] = in[x * 3];
            }
            continue;
        }
        for (uint32_t x = 0; x < l.width; ++x) {
            unsigned i = Index(in, x, l.bits);
            if (i >= l.palette.size()) i = 0;
            if (l.depth == 8) {
                out[x] = static_cast<uint8_t>(l.greyValues ? l.palette[i].r : i);
            } else if (l.depth == 4) {
                out[x / 2] |= static_cast<uint8_t>(x % 2 ? i : i << 4);
            } else if (i) {
                out[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
        }
    }
    image->set_dpi(l.xdpi, l.ydpi);
    image->set_source(1, 0);
    return DirectRead::kDone;
}

}  // namespace tess::imaging::detail
