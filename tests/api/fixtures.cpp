#include "api/fixtures.h"

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "platform/temp_dir.h"
#include "support/run_command.h"
#include "support/tiff_writer.h"

namespace tess::test {

namespace {

bool BilevelBlack(int x, int y, int seed) {
    return ((x / 3 + y / 2 + seed) % 5 == 0) || ((x * y + seed) % 7 == 1);
}

// Two-colour pages that become JPEG pages: blocks that JPEG keeps well.
bool PaletteBlock(int x, int y, int seed) {
    return ((x / 16 + y / 16 + seed) % 3) == 0;
}

uint8_t Grey8(int x, int y, int seed) {
    return static_cast<uint8_t>(x * 4 + y * 3 + seed * 17);
}

Rgb8 RgbAt(int x, int y, int seed) {
    return {static_cast<uint8_t>(x * 4 + seed), static_cast<uint8_t>(y * 5),
            static_cast<uint8_t>((x + y) * 2)};
}

uint8_t AlphaAt(int x, int y) {
    return static_cast<uint8_t>(255 - ((x * 3 + y) % 256));
}

Rgb8 Palette8Colour(int i) {
    return {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2)};
}
int Palette8Index(int x, int y, int seed) {
    return (x * 2 + y + seed) & 255;
}
// Indices over the whole 16-bit range, each a colour of its own.
Rgb8 Palette16Colour(int i) {
    return {static_cast<uint8_t>(i & 255), static_cast<uint8_t>(i >> 8),
            static_cast<uint8_t>((i * 3) & 255)};
}
int Palette16Index(int x, int y, int seed) {
    return (x * 37 + y * 1031 + seed * 7) & 0xFFFF;
}

// CIELab colours on the 8-bit grid (L* in steps of 100/255, whole a* and b*) near
// the sRGB colours named, with the sRGB colour LittleCMS converts each to (relative
// colorimetric, the D50 white adapted to sRGB's D65 by Bradford's method).
struct LabPatch {
    Rgb8 srgb;
    int l8, a, b;  // L* x 255 / 100, a*, b*
};
constexpr LabPatch kLabPatches[] = {
    {{255, 255, 255}, 255, 0, 0},    // white
    {{0, 0, 0}, 0, 0, 0},            // black
    {{128, 128, 128}, 137, 0, 0},    // grey
    {{255, 0, 0}, 138, 81, 70},      // red
    {{9, 255, 0}, 224, -79, 81},     // green
    {{0, 1, 254}, 75, 68, -112},     // blue
    {{255, 255, 6}, 249, -16, 93},   // yellow
    {{0, 255, 255}, 231, -51, -15},  // cyan
    {{255, 0, 255}, 153, 94, -61},   // magenta
    {{254, 129, 0}, 173, 45, 75},    // orange
    {{201, 149, 119}, 169, 17, 24},  // skin
    {{31, 60, 91}, 62, -3, -22},     // navy
    {{91, 200, 160}, 187, -40, 10},  // teal
    {{239, 230, 140}, 231, -6, 45},  // khaki
};
constexpr int kLabPatchCount = static_cast<int>(std::size(kLabPatches));

// Patches of 16 pixels, on the blocks of a JPEG's subsampled colour.
const LabPatch& LabPatchAt(int x, int y, int seed) {
    return kLabPatches[(x / 16 + y / 16 * 4 + seed) % kLabPatchCount];
}

// Colour multiplied by alpha, as associated alpha stores it.
uint16_t Premultiplied(unsigned colour, unsigned alpha, unsigned max) {
    return static_cast<uint16_t>((colour * alpha + max / 2) / max);
}

constexpr Rgb8 kPal1Dark{150, 20, 40};
constexpr Rgb8 kPal1Light{250, 230, 90};

int NaturalPhotometric(PageKind kind) {
    switch (kind) {
        case PageKind::kBilevel:
            return PHOTOMETRIC_MINISWHITE;
        case PageKind::kPalette1:
        case PageKind::kPalette8:
        case PageKind::kPalette16:
            return PHOTOMETRIC_PALETTE;
        case PageKind::kGrey4:
        case PageKind::kGrey8:
        case PageKind::kGrey16:
        case PageKind::kGreyFloat:
            return PHOTOMETRIC_MINISBLACK;
        case PageKind::kGreyAlpha:
        case PageKind::kGreyAlpha16:
            return PHOTOMETRIC_MINISBLACK;
        case PageKind::kRgb:
        case PageKind::kRgb16:
        case PageKind::kRgba:
        case PageKind::kRgbaAssociated:
        case PageKind::kRgba16:
        case PageKind::kRgbDouble:
            return PHOTOMETRIC_RGB;
        case PageKind::kLab:
        case PageKind::kLab16:
            return PHOTOMETRIC_CIELAB;
        case PageKind::kCmyk:
            return PHOTOMETRIC_SEPARATED;
    }
    return PHOTOMETRIC_MINISBLACK;
}

struct Layout {
    int bits, samples;
};
Layout LayoutOf(PageKind kind) {
    switch (kind) {
        case PageKind::kBilevel:
        case PageKind::kPalette1:
            return {1, 1};
        case PageKind::kGrey4:
            return {4, 1};
        case PageKind::kGrey8:
        case PageKind::kPalette8:
            return {8, 1};
        case PageKind::kGrey16:
            return {16, 1};
        case PageKind::kRgb:
            return {8, 3};
        case PageKind::kRgb16:
            return {16, 3};
        case PageKind::kRgba:
        case PageKind::kRgbaAssociated:
            return {8, 4};
        case PageKind::kGreyAlpha:
            return {8, 2};
        case PageKind::kGreyAlpha16:
            return {16, 2};
        case PageKind::kRgba16:
            return {16, 4};
        case PageKind::kLab:
            return {8, 3};
        case PageKind::kLab16:
            return {16, 3};
        case PageKind::kCmyk:
            return {8, 4};
        case PageKind::kGreyFloat:
            return {32, 1};
        case PageKind::kRgbDouble:
            return {64, 3};
        case PageKind::kPalette16:
            return {16, 1};
    }
    return {8, 1};
}

// One row of samples as stored in the file.
std::vector<uint8_t> StoredRow(const TiffPage& p, int photometric, int y) {
    Layout l = LayoutOf(p.kind);
    size_t bytes = (static_cast<size_t>(p.width) * l.bits * l.samples + 7) / 8;
    std::vector<uint8_t> row(bytes, 0);
    auto put16 = [&](size_t i, uint16_t v) {
        std::memcpy(row.data() + i * 2, &v, 2);  // native order: libtiff swaps as needed
    };
    for (int x = 0; x < p.width; ++x) {
        switch (p.kind) {
            case PageKind::kBilevel: {
                bool black = BilevelBlack(x, y, p.seed);
                bool bit = photometric == PHOTOMETRIC_MINISWHITE ? black : !black;
                if (bit) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
                break;
            }
            case PageKind::kPalette1:
                if (PaletteBlock(x, y, p.seed)) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
                break;
            case PageKind::kGrey4: {
                int v = (x + y + p.seed) % 16;
                if (photometric == PHOTOMETRIC_MINISWHITE) v = 15 - v;
                row[x / 2] |= static_cast<uint8_t>(x % 2 ? v : v << 4);
                break;
            }
            case PageKind::kGrey8: {
                uint8_t v = Grey8(x, y, p.seed);
                row[x] = photometric == PHOTOMETRIC_MINISWHITE ? 255 - v : v;
                break;
            }
            case PageKind::kPalette8:
                row[x] = static_cast<uint8_t>(Palette8Index(x, y, p.seed));
                break;
            case PageKind::kGrey16:
                put16(x, static_cast<uint16_t>(Grey8(x, y, p.seed) * 257));
                break;
            case PageKind::kRgb: {
                Rgb8 c = RgbAt(x, y, p.seed);
                row[x * 3] = c.r, row[x * 3 + 1] = c.g, row[x * 3 + 2] = c.b;
                break;
            }
            case PageKind::kRgb16:
            case PageKind::kRgba16: {
                const int n = p.kind == PageKind::kRgba16 ? 4 : 3;
                Rgb8 c = RgbAt(x, y, p.seed);
                put16(x * n, static_cast<uint16_t>(c.r * 257));
                put16(x * n + 1, static_cast<uint16_t>(c.g * 257));
                put16(x * n + 2, static_cast<uint16_t>(c.b * 257));
                if (n == 4) put16(x * 4 + 3, static_cast<uint16_t>(AlphaAt(x, y) * 257));
                break;
            }
            case PageKind::kRgba: {
                Rgb8 c = RgbAt(x, y, p.seed);
                row[x * 4] = c.r, row[x * 4 + 1] = c.g, row[x * 4 + 2] = c.b;
                row[x * 4 + 3] = AlphaAt(x, y);
                break;
            }
            case PageKind::kGreyAlpha:
                row[x * 2] = Grey8(x, y, p.seed);
                row[x * 2 + 1] = AlphaAt(x, y);
                break;
            case PageKind::kGreyAlpha16: {
                const unsigned a = AlphaAt(x, y) * 257u;
                put16(x * 2, Premultiplied(Grey8(x, y, p.seed) * 257u, a, 65535));
                put16(x * 2 + 1, static_cast<uint16_t>(a));
                break;
            }
            case PageKind::kRgbaAssociated: {
                Rgb8 c = RgbAt(x, y, p.seed);
                const uint8_t a = AlphaAt(x, y);
                row[x * 4] = static_cast<uint8_t>(Premultiplied(c.r, a, 255));
                row[x * 4 + 1] = static_cast<uint8_t>(Premultiplied(c.g, a, 255));
                row[x * 4 + 2] = static_cast<uint8_t>(Premultiplied(c.b, a, 255));
                row[x * 4 + 3] = a;
                break;
            }
            case PageKind::kLab: {
                // L* over 0 to 255, a* and b* as signed bytes.
                const LabPatch& c = LabPatchAt(x, y, p.seed);
                row[x * 3] = static_cast<uint8_t>(c.l8);
                row[x * 3 + 1] = static_cast<uint8_t>(static_cast<int8_t>(c.a));
                row[x * 3 + 2] = static_cast<uint8_t>(static_cast<int8_t>(c.b));
                break;
            }
            case PageKind::kLab16: {
                // L* over 0 to 65535, a* and b* signed in 1/256.
                const LabPatch& c = LabPatchAt(x, y, p.seed);
                put16(x * 3, static_cast<uint16_t>(c.l8 * 257));
                put16(x * 3 + 1, static_cast<uint16_t>(static_cast<int16_t>(c.a * 256)));
                put16(x * 3 + 2, static_cast<uint16_t>(static_cast<int16_t>(c.b * 256)));
                break;
            }
            case PageKind::kCmyk: {
                Rgb8 c = RgbAt(x, y, p.seed);
                row[x * 4] = 255 - c.r, row[x * 4 + 1] = 255 - c.g, row[x * 4 + 2] = 255 - c.b;
                row[x * 4 + 3] = 0;
                break;
            }
            case PageKind::kGreyFloat: {
                const int grey = Grey8(x, y, p.seed);
                const float v =
                    static_cast<float>(photometric == PHOTOMETRIC_MINISWHITE ? 255 - grey : grey) /
                    255.0f;
                std::memcpy(row.data() + size_t{4} * x, &v, 4);
                break;
            }
            case PageKind::kRgbDouble: {
                Rgb8 c = RgbAt(x, y, p.seed);
                const double v[3] = {c.r / 255.0, c.g / 255.0, c.b / 255.0};
                std::memcpy(row.data() + size_t{24} * x, v, 24);
                break;
            }
            case PageKind::kPalette16:
                put16(x, static_cast<uint16_t>(Palette16Index(x, y, p.seed)));
                break;
        }
    }
    return row;
}

}  // namespace

Raster ExpectedPixels(const TiffPage& p) {
    Raster r{p.width, p.height, std::vector<Rgb8>(static_cast<size_t>(p.width) * p.height)};
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            Rgb8 c;
            switch (p.kind) {
                case PageKind::kBilevel:
                    c = BilevelBlack(x, y, p.seed) ? Rgb8{0, 0, 0} : Rgb8{255, 255, 255};
                    break;
                case PageKind::kPalette1:
                    c = PaletteBlock(x, y, p.seed) ? kPal1Light : kPal1Dark;
                    break;
                case PageKind::kGrey4: {
                    uint8_t v = static_cast<uint8_t>(((x + y + p.seed) % 16) * 17);
                    c = {v, v, v};
                    break;
                }
                case PageKind::kGrey8:
                case PageKind::kGrey16:
                case PageKind::kGreyFloat: {
                    uint8_t v = Grey8(x, y, p.seed);
                    c = {v, v, v};
                    break;
                }
                case PageKind::kPalette8:
                    c = Palette8Colour(Palette8Index(x, y, p.seed));
                    break;
                case PageKind::kRgb:
                case PageKind::kRgb16:
                case PageKind::kCmyk:
                case PageKind::kRgbDouble:
                    c = RgbAt(x, y, p.seed);
                    break;
                case PageKind::kPalette16:
                    c = Palette16Colour(Palette16Index(x, y, p.seed));
                    break;
                case PageKind::kRgba:
                case PageKind::kRgbaAssociated:
                case PageKind::kRgba16:
                case PageKind::kGreyAlpha:
                case PageKind::kGreyAlpha16: {
                    const bool grey =
                        p.kind == PageKind::kGreyAlpha || p.kind == PageKind::kGreyAlpha16;
                    const uint8_t g = Grey8(x, y, p.seed);
                    Rgb8 s = grey ? Rgb8{g, g, g} : RgbAt(x, y, p.seed);
                    double a = AlphaAt(x, y) / 255.0;
                    auto over = [&](uint8_t v) {
                        return static_cast<uint8_t>(std::lround(v * a + 255 * (1 - a)));
                    };
                    c = {over(s.r), over(s.g), over(s.b)};
                    break;
                }
                case PageKind::kLab:
                case PageKind::kLab16:
                    c = LabPatchAt(x, y, p.seed).srgb;
                    break;
            }
            r.at(x, y) = c;
        }
    }
    return r;
}

namespace {}  // namespace

std::vector<TiffPage> GreyLzwPages(int count) {
    std::vector<TiffPage> pages(static_cast<size_t>(std::max(count, 0)));
    for (size_t i = 0; i < pages.size(); ++i) {
        pages[i].kind = PageKind::kGrey8;
        pages[i].compression = COMPRESSION_LZW;
        pages[i].seed = static_cast<int>(i);
    }
    return pages;
}

std::vector<TiffPage> Group4Pages(int count) {
    std::vector<TiffPage> pages(static_cast<size_t>(std::max(count, 0)));
    for (size_t i = 0; i < pages.size(); ++i) {
        pages[i].compression = COMPRESSION_CCITTFAX4;
        pages[i].seed = static_cast<int>(i);
    }
    return pages;
}

Raster Upright(const Raster& stored, int orientation) {
    const bool byColumns = orientation >= 5 && orientation <= 8;
    const int w = byColumns ? stored.height : stored.width;
    const int h = byColumns ? stored.width : stored.height;
    Raster r{w, h, std::vector<Rgb8>(static_cast<size_t>(w) * h)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int W = stored.width, H = stored.height;
            int sx = x, sy = y;
            switch (orientation) {
                case 2:
                    sx = W - 1 - x;
                    break;
                case 3:
                    sx = W - 1 - x, sy = H - 1 - y;
                    break;
                case 4:
                    sy = H - 1 - y;
                    break;
                case 5:
                    sx = y, sy = x;
                    break;
                case 6:
                    sx = y, sy = H - 1 - x;
                    break;
                case 7:
                    sx = W - 1 - y, sy = H - 1 - x;
                    break;
                case 8:
                    sx = W - 1 - y, sy = x;
                    break;
                default:
                    break;
            }
            r.at(x, y) = stored.at(sx, sy);
        }
    return r;
}

bool WriteTiff(const std::string& path, const std::vector<TiffPage>& pages, const char* open_mode) {
    std::vector<TiffImage> images;
    for (const TiffPage& p : pages) {
        const Layout l = LayoutOf(p.kind);
        const int photometric = p.photometric >= 0 ? p.photometric : NaturalPhotometric(p.kind);
        TiffImage image;
        TiffTags& t = image.tags;
        t.width = static_cast<uint32_t>(p.width);
        t.height = static_cast<uint32_t>(p.height);
        t.bits = static_cast<uint16_t>(l.bits);
        t.samples = static_cast<uint16_t>(l.samples);
        t.photometric = static_cast<uint16_t>(photometric);
        t.compression = static_cast<uint16_t>(p.compression);
        t.fillOrder = static_cast<uint16_t>(p.fillOrder);
        t.planar = PLANARCONFIG_CONTIG;
        t.rowsPerStrip = p.rowsPerStrip > 0 ? static_cast<uint32_t>(p.rowsPerStrip) : 0;
        t.tileSize = p.tileSize > 0 ? static_cast<uint32_t>(p.tileSize) : 0;
        t.orientation = static_cast<uint16_t>(p.orientation);
        t.xResolution = t.yResolution = 200.0f;
        t.resolutionUnit = RESUNIT_INCH;
        if (pages.size() > 1) {
            t.pageNumber = static_cast<uint16_t>(&p - pages.data());
            t.pageCount = static_cast<uint16_t>(pages.size());
        }
        if (p.predictor != 1) t.predictor = static_cast<uint16_t>(p.predictor);
        if (p.compression == COMPRESSION_JPEG) {
            t.jpegQuality = 90;
            t.jpegYCbCr = l.samples == 3;
        }
        if (p.compression == COMPRESSION_CCITTFAX3) {
            t.group3Options = true;
            t.t4Options = 1;
        }
        if (p.kind == PageKind::kRgba || p.kind == PageKind::kGreyAlpha ||
            p.kind == PageKind::kRgba16) {
            t.extraSamples = 1;
        } else if (p.kind == PageKind::kRgbaAssociated || p.kind == PageKind::kGreyAlpha16) {
            t.extraSamples = 1;
            t.extraSampleKind = EXTRASAMPLE_ASSOCALPHA;
        }
        if (p.kind == PageKind::kCmyk) t.inkSet = INKSET_CMYK;
        if (p.kind == PageKind::kGreyFloat || p.kind == PageKind::kRgbDouble)
            t.sampleFormat = SAMPLEFORMAT_IEEEFP;
        if (photometric == PHOTOMETRIC_PALETTE) {
            const size_t n = size_t{1} << l.bits;
            t.colorMap.resize(3 * n);
            for (size_t i = 0; i < n; ++i) {
                // A grey page stored through a palette gets the grey ramp.
                const uint8_t v = static_cast<uint8_t>(i);
                const int k = static_cast<int>(i);
                Rgb8 c = p.kind == PageKind::kPalette1    ? (i ? kPal1Light : kPal1Dark)
                         : p.kind == PageKind::kGrey8     ? Rgb8{v, v, v}
                         : p.kind == PageKind::kPalette16 ? Palette16Colour(k)
                                                          : Palette8Colour(k);
                t.colorMap[i] = static_cast<uint16_t>(c.r * 257);
                t.colorMap[n + i] = static_cast<uint16_t>(c.g * 257);
                t.colorMap[2 * n + i] = static_cast<uint16_t>(c.b * 257);
            }
        }
        image.row = [p, photometric](int, uint32_t y) {
            return StoredRow(p, photometric, static_cast<int>(y));
        };
        images.push_back(std::move(image));
    }
    return WriteTiffImages(path, images, open_mode);
}

bool WriteTiffWithStripBeyondEnd(const std::string& path, const TiffPage& page) {
    if (!WriteTiff(path, {page}, "wl")) return false;  // little-endian, classic
    std::string bytes = ReadFile(path);
    auto u16 = [&](size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) |
               static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
    };
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
    };
    const size_t ifd = u16(4) | size_t{u16(6)} << 16;
    if (ifd + 2 > bytes.size()) return false;
    bool moved = false;
    for (unsigned i = 0; i < u16(ifd); ++i) {
        const size_t entry = ifd + 2 + size_t{i} * 12;
        if (entry + 12 > bytes.size()) return false;
        // StripOffsets of a one-strip page: the offset is the entry's own value.
        if (u16(entry) == 273 && u16(entry + 4) == 1 && u16(entry + 6) == 0) {
            put32(entry + 8, static_cast<uint32_t>(bytes.size()) + (1u << 20));
            moved = true;
        }
    }
    WriteFile(path, bytes);
    return moved;
}

std::vector<std::string> TiffRawStrips(const std::string& path) {
    std::vector<std::string> strips;
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif) return strips;
    do {
        for (tstrip_t s = 0; s < TIFFNumberOfStrips(tif); ++s) {
            std::string bytes(static_cast<size_t>(TIFFRawStripSize(tif, s)), '\0');
            if (TIFFReadRawStrip(tif, s, bytes.data(), static_cast<tmsize_t>(bytes.size())) > 0)
                strips.push_back(bytes);
        }
    } while (TIFFReadDirectory(tif));
    TIFFClose(tif);
    return strips;
}

std::vector<uint64_t> TiffDirectoryOffsets(const std::string& path) {
    std::vector<uint64_t> offsets;
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif) return offsets;
    do offsets.push_back(TIFFCurrentDirOffset(tif));
    while (TIFFReadDirectory(tif));
    TIFFClose(tif);
    return offsets;
}

uint64_t TiffNextLinkAt(const std::string& bytes, uint64_t directory) {
    const bool little = bytes[0] == 'I';
    const bool big = static_cast<uint8_t>(bytes[little ? 2 : 3]) == 43;
    const size_t count_size = big ? 8 : 2, entry_size = big ? 20 : 12;
    uint64_t entries = 0;
    for (size_t i = 0; i < count_size; ++i) {
        const size_t byte = static_cast<size_t>(directory) + (little ? i : count_size - 1 - i);
        entries |= uint64_t{static_cast<uint8_t>(bytes[byte])} << (8 * i);
    }
    return directory + count_size + entries * entry_size;
}

bool WriteTiffCutInLink(const std::string& path, const std::vector<TiffPage>& pages, int page,
                        const char* open_mode) {
    if (page < 0 || page >= static_cast<int>(pages.size()) || !WriteTiff(path, pages, open_mode))
        return false;
    const std::vector<uint64_t> offsets = TiffDirectoryOffsets(path);
    if (offsets.size() != pages.size()) return false;
    std::string bytes = ReadFile(path);
    bytes.resize(static_cast<size_t>(TiffNextLinkAt(bytes, offsets[static_cast<size_t>(page)])) +
                 2);
    WriteFile(path, bytes);
    return true;
}

bool WriteTiffCutInLastDirectory(const std::string& path, const std::vector<TiffPage>& pages) {
    if (pages.empty() || !WriteTiff(path, pages)) return false;
    const std::vector<uint64_t> offsets = TiffDirectoryOffsets(path);
    if (offsets.size() != pages.size()) return false;
    std::string bytes = ReadFile(path);
    bytes.resize(static_cast<size_t>(offsets.back()) + 20);
    WriteFile(path, bytes);
    return true;
}

namespace {

// Ink amounts (C, M, Y, K per pixel) of the CMYK picture.
std::string InkPicture(int w, int h) {
    std::string ink;
    const std::string red("\0\xff\xff\0", 4), blue("\xff\xff\0\0", 4), black("\0\0\0\xff", 4),
        yellow("\0\0\xff\0", 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const char grey = static_cast<char>(255 - x * 255 / (w - 1));
            if (y < h / 3)
                ink += x < w / 2 ? red : blue;
            else if (y < 2 * h / 3)
                ink += x < w / 2 ? black : yellow;
            else
                ink += std::string(3, '\0') + grey;
        }
    return ink;
}

// Ink amounts (or their inverses) as RGB: each colour is what its ink and the black
// leave of white.
Raster InkToRaster(const std::string& ink, int w, int h, bool inverted) {
    Raster r{w, h, std::vector<Rgb8>(static_cast<size_t>(w) * h)};
    if (ink.size() != r.pixels.size() * 4) return Raster{};
    for (size_t i = 0; i < r.pixels.size(); ++i) {
        unsigned v[4];
        for (int c = 0; c < 4; ++c) {
            v[c] = static_cast<unsigned char>(ink[i * 4 + c]);
            if (inverted) v[c] = 255 - v[c];
        }
        auto channel = [&](unsigned c) {
            return static_cast<uint8_t>((255 - c) * (255 - v[3]) / 255);
        };
        r.pixels[i] = {channel(v[0]), channel(v[1]), channel(v[2])};
    }
    return r;
}

// The JPEG without its APP14 "Adobe" segment; empty when it has none.
std::string WithoutAdobeMarker(const std::string& jpeg) {
    for (size_t i = 2; i + 4 <= jpeg.size();) {
        if (static_cast<unsigned char>(jpeg[i]) != 0xFF) break;
        const unsigned char marker = static_cast<unsigned char>(jpeg[i + 1]);
        const size_t length = static_cast<unsigned char>(jpeg[i + 2]) * 256u +
                              static_cast<unsigned char>(jpeg[i + 3]);
        if (marker == 0xEE) return jpeg.substr(0, i) + jpeg.substr(i + 2 + length);
        if (marker == 0xDA) break;
        i += 2 + length;
    }
    return {};
}

}  // namespace

Raster CmykPicture(int width, int height) {
    return InkToRaster(InkPicture(width, height), width, height, false);
}

bool WriteCmykJpeg(const std::string& path, int width, int height, bool adobe_marker,
                   Raster& decoded) {
    // GraphicsMagick writes CMYK inverted, with the marker. A file without the marker
    // stores the same ink amounts as they are: the negated amounts written inverted.
    std::string ink = InkPicture(width, height);
    if (!adobe_marker)
        for (char& c : ink) c = static_cast<char>(255 - static_cast<unsigned char>(c));
    const std::string raw = path + ".cmyk";
    WriteFile(raw, ink);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    CommandResult r = RunCommand(
        {"gm", "convert", "-size", size, "-depth", "8", "cmyk:" + raw, "-quality", "95", path});
    std::filesystem::remove(raw);
    if (r.status != 0) return false;
    if (!adobe_marker) {
        std::string plain = WithoutAdobeMarker(ReadFile(path));
        if (plain.empty()) return false;
        WriteFile(path, plain);
    }
    // GraphicsMagick reads every CMYK JPEG as inverted: a plain file's ink amounts
    // are the inverse of what it gives.
    CommandResult samples = RunCommand({"gm", "convert", path, "-depth", "8", "cmyk:-"});
    if (samples.status != 0) return false;
    decoded = InkToRaster(samples.out, width, height, !adobe_marker);
    return decoded.width == width;
}

Raster TestPicture(int width, int height) {
    Raster r{width, height, std::vector<Rgb8>(static_cast<size_t>(width) * height)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) r.at(x, y) = RgbAt(x, y, 0);
    return r;
}

bool WriteWithGm(const std::string& path, const Raster& source,
                 const std::vector<std::string>& options) {
    std::string ppm = path + ".src.ppm";
    std::ofstream out(ppm, std::ios::binary);
    out << "P6\n" << source.width << " " << source.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(source.pixels.data()),
              static_cast<std::streamsize>(source.pixels.size() * 3));
    out.close();
    std::vector<std::string> argv = {"gm", "convert", ppm};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(path);
    CommandResult r = RunCommand(argv);
    std::filesystem::remove(ppm);
    return r.status == 0;
}

bool ReadPnm(const std::string& path, Raster& raster) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    in.get();
    if (!in || (magic != "P6" && magic != "P5") || max != 255) return false;
    raster = Raster{w, h, std::vector<Rgb8>(static_cast<size_t>(w) * h)};
    for (auto& px : raster.pixels) {
        if (magic == "P6") {
            in.read(reinterpret_cast<char*>(&px), 3);
        } else {
            char v = 0;
            in.get(v);
            px = {static_cast<uint8_t>(v), static_cast<uint8_t>(v), static_cast<uint8_t>(v)};
        }
    }
    return static_cast<bool>(in);
}

bool RenderPage(const std::string& pdf, int page, int width, int height, Raster& out,
                const std::string& password) {
    ScratchDir dir;
    std::string ppm = dir / "page.ppm";
    std::vector<std::string> argv = {"mutool",
                                     "draw",
                                     "-q",
                                     "-c",
                                     "rgb",
                                     "-w",
                                     std::to_string(width),
                                     "-h",
                                     std::to_string(height),
                                     "-o",
                                     ppm};
    if (!password.empty()) argv.insert(argv.begin() + 3, {"-p", password});
    argv.push_back(pdf);
    argv.push_back(std::to_string(page));
    if (RunCommand(argv).status != 0) return false;
    return ReadPnm(ppm, out) && out.width == width && out.height == height;
}

int64_t DifferentPixels(const Raster& a, const Raster& b) {
    if (a.width != b.width || a.height != b.height) return -1;
    int64_t n = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) n += !(a.pixels[i] == b.pixels[i]);
    return n;
}

double Psnr(const Raster& a, const Raster& b) {
    if (a.width != b.width || a.height != b.height || a.pixels.empty()) return 0;
    double sum = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        const uint8_t* p = &a.pixels[i].r;
        const uint8_t* q = &b.pixels[i].r;
        for (int k = 0; k < 3; ++k) sum += (p[k] - q[k]) * double(p[k] - q[k]);
    }
    double mse = sum / (static_cast<double>(a.pixels.size()) * 3.0);
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

std::vector<ListedImage> ListImages(const std::string& pdf) {
    std::vector<ListedImage> list;
    CommandResult r = RunCommand({"pdfimages", "-list", pdf});
    std::istringstream in(r.out);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        ListedImage img;
        std::string num, type, comp;
        if (!(f >> img.page >> num >> type >> img.width >> img.height >> img.color >> comp >>
              img.bpc >> img.encoding))
            continue;
        list.push_back(img);
    }
    return list;
}

std::vector<std::string> ImageFilters(const std::string& pdf) {
    std::vector<std::string> filters;
    std::string bytes = ReadFile(pdf);
    size_t pos = 0;
    while ((pos = bytes.find("/Subtype /Image", pos)) != std::string::npos) {
        size_t end = bytes.find(" stream", pos);
        size_t begin = bytes.rfind(" obj ", pos);
        if (end == std::string::npos || begin == std::string::npos) break;
        std::string dict = bytes.substr(begin, end - begin);
        std::smatch m;
        static const std::regex kFilter("/Filter\\s*\\[?\\s*/([A-Za-z]+)");
        filters.push_back(std::regex_search(dict, m, kFilter) ? m[1].str() : "none");
        pos = end;
    }
    return filters;
}

int TempFolderEntries() {
    const std::string& dir = tess::platform::PrivateTempDir();
    if (dir.empty()) return -1;
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        (void)e;
        ++n;
    }
    return n;
}

}  // namespace tess::test
