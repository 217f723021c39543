#include "image_readers/tiff_page.h"

#include <algorithm>
#include <cstring>

#include "image_readers/tiff_reasons.h"

namespace tess::image_readers {

TiffPageTags ReadTiffPageTags(TIFF* tif) {
    TiffPageTags info;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &info.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &info.height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &info.bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &info.samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &info.compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &info.sampleFormat);
    uint16_t photometric = 0;
    if (TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric)) info.photometric = photometric;
    TIFFGetFieldDefaulted(tif, TIFFTAG_FILLORDER, &info.fillOrder);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &info.planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &info.inkSet);
    uint16_t* extraTypes = nullptr;
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &info.extraSamples, &extraTypes);
    if (info.extraSamples > 0 && extraTypes) info.firstExtraSample = extraTypes[0];
    if (!TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &info.rowsPerStrip))
        info.rowsPerStrip = 0;
    // The predictor and T4 options tags exist only while their codec is selected;
    // asking for them under another codec is an error in libtiff.
    switch (info.compression) {
        case COMPRESSION_LZW:
        case COMPRESSION_ADOBE_DEFLATE:
        case COMPRESSION_DEFLATE:
            info.hasPredictor = TIFFGetField(tif, TIFFTAG_PREDICTOR, &info.predictor) == 1;
            break;
        case COMPRESSION_CCITTFAX3:
            info.hasT4Options = TIFFGetField(tif, TIFFTAG_GROUP3OPTIONS, &info.t4Options) == 1;
            break;
        default:
            break;
    }
    uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
    info.hasColorMap = TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b) == 1 && r && g && b;
    info.tiled = TIFFIsTiled(tif) != 0;
    info.hasXResolution = TIFFGetField(tif, TIFFTAG_XRESOLUTION, &info.xResolution) == 1;
    info.hasYResolution = TIFFGetField(tif, TIFFTAG_YRESOLUTION, &info.yResolution) == 1;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &info.resolutionUnit);
    info.stripCount = info.tiled ? 0 : TIFFNumberOfStrips(tif);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &info.orientation);
    if (info.orientation < 1 || info.orientation > 8) info.orientation = 1;
    return info;
}

uint16_t NaturalPhotometric(const TiffPageTags& tags) {
    if (tags.samples >= 3) return PHOTOMETRIC_RGB;
    return tags.bits == 1 ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK;
}

namespace {

TiffPlan Refuse(const char* reason) {
    TiffPlan plan;
    plan.route = TiffRoute::kRefuse;
    plan.reason = reason;
    return plan;
}

// The CCITT decode parameters shared by every Group 3/4 and Modified Huffman page.
void PlanCcitt(const TiffPageTags& info, std::string parms, TiffPlan& plan) {
    plan.route = TiffRoute::kPass;
    plan.filter = kFilterCcitt;
    plan.bitsPerComponent = 1;
    // libtiff hands out a coded black run as 1 bits. /BlackIs1 true gives the PDF
    // reader those same bits, which is what black-is-zero and palette pages mean by
    // them; white-is-zero wants them as black, the filter's default.
    if (info.photometric == PHOTOMETRIC_MINISBLACK || info.photometric == PHOTOMETRIC_PALETTE)
        parms += "/BlackIs1 true";
    plan.decodeParms = std::move(parms);
}

}  // namespace

TiffPlan PlanTiffPage(const TiffPageTags& info, bool decode) {
    if (info.photometric == PHOTOMETRIC_MASK || info.photometric == PHOTOMETRIC_YCBCR ||
        info.photometric == PHOTOMETRIC_CIELAB)
        return Refuse("unsupported photometric interpretation");
    if (info.bits != 1 && info.bits != 2 && info.bits != 4 && info.bits != 8)
        return Refuse("unsupported bits per sample");
    if (info.width == 0 || info.height == 0) return Refuse("empty page");
    if (info.width > kMaxTiffDimension || info.height > kMaxTiffDimension)
        return Refuse("page too large");

    const bool planar = info.planar == PLANARCONFIG_SEPARATE && info.samples > 1;
    const bool extra = info.extraSamples > 0;
    const bool knownPredictor = !info.hasPredictor || info.predictor == 1 || info.predictor == 2;
    const bool bilevel = info.bits == 1 && info.samples == 1;

    TiffPlan plan;
    plan.route = TiffRoute::kDecode;
    switch (info.compression) {
        case COMPRESSION_CCITTRLE:
            if (!info.tiled && bilevel)
                PlanCcitt(info, "/EndOfBlock false/EncodedByteAlign true", plan);
            break;
        case COMPRESSION_CCITTFAX3:
            if (!info.tiled && bilevel)
                PlanCcitt(
                    info,
                    info.hasT4Options && (info.t4Options & GROUP3OPT_2DENCODING) ? "/K 1" : "",
                    plan);
            break;
        case COMPRESSION_CCITTFAX4:
            if (!info.tiled && bilevel) PlanCcitt(info, "/K -1", plan);
            break;
        case COMPRESSION_LZW:
            if (!knownPredictor) return Refuse("unsupported LZW predictor");
            if (info.tiled || planar || extra)
                return Refuse("tiled, planar or extra-sample LZW page");
            plan.route = TiffRoute::kPass;
            plan.filter = kFilterLzw;
            break;
        case COMPRESSION_JPEG:
            return Refuse("JPEG-compressed TIFF page");
        case COMPRESSION_ADOBE_DEFLATE:
        case COMPRESSION_DEFLATE:
            if (info.tiled || planar || extra)
                return Refuse("tiled, planar or extra-sample Deflate page");
            if (!knownPredictor) return Refuse("unsupported Deflate predictor");
            plan.route = TiffRoute::kPass;
            plan.filter = kFilterFlate;
            break;
        case COMPRESSION_PACKBITS:
            if (!info.tiled && !planar && !extra) {
                plan.route = TiffRoute::kPass;
                plan.filter = kFilterRunLength;
            }
            break;
        default:
            // Uncompressed, old-style JPEG, word-aligned Modified Huffman (whose rows
            // the PDF filter cannot align to 16 bits) and everything else.
            break;
    }

    if (decode) plan = TiffPlan{};
    plan.route = decode ? TiffRoute::kDecode : plan.route;
    const bool pass = plan.route == TiffRoute::kPass;
    if (pass && plan.filter != kFilterCcitt) {
        plan.bitsPerComponent = info.bits;
        plan.predictor = info.hasPredictor ? info.predictor : 1;
        // Passed-through samples reach the reader as stored; white-is-zero needs the
        // inverting /Decode. Decoded pages are already mapped by the RGBA reader.
        plan.invert = info.photometric == PHOTOMETRIC_MINISWHITE;
    }

    if (pass && info.photometric == PHOTOMETRIC_PALETTE) {
        if (info.samples != 1) return Refuse("palette page with several samples");
        if (!info.hasColorMap) return Refuse("palette page without a colour map");
        plan.components = 1;
        plan.colorSpace = kSpaceIndexed;
        plan.invert = false;
        return plan;
    }

    plan.components = info.samples;
    if (!pass) {
        plan.bitsPerComponent = 8;
        plan.filter = kFilterNone;
        plan.predictor = 1;
        if (plan.components == 1 && info.hasColorMap) plan.components = 3;
    }
    switch (plan.components) {
        case 1:
            plan.colorSpace = kSpaceGray;
            break;
        case 3:
            plan.colorSpace = kSpaceRgb;
            break;
        case 4:
            if (info.photometric == PHOTOMETRIC_SEPARATED) {
                if (info.inkSet != INKSET_CMYK) return Refuse("separated page not in CMYK inks");
                plan.colorSpace = kSpaceCmyk;
                if (!pass) {
                    // CMYK is decoded from scanlines into four bytes a pixel; other
                    // depths would need repacking that nothing here does.
                    if (info.bits != 8) return Refuse("decoded CMYK page not 8-bit");
                    plan.cmykScanlines = true;
                }
            } else {
                // RGB with a fourth sample: drawn from the RGBA reader's colours.
                plan.route = TiffRoute::kDecode;
                plan.components = 3;
                plan.colorSpace = kSpaceRgb;
                plan.filter = kFilterNone;
                plan.bitsPerComponent = 8;
                plan.predictor = 1;
                plan.invert = false;
            }
            break;
        default:
            return Refuse("unsupported number of samples");
    }
    return plan;
}

void TiffLoaderResolution(const TiffPageTags& info, double* x, double* y) {
    *x = *y = 0;
    if (!info.hasResolution() || !(info.xResolution > 0) || !(info.yResolution > 0)) return;
    switch (info.resolutionUnit) {
        case RESUNIT_INCH:
            *x = info.xResolution, *y = info.yResolution;
            break;
        case RESUNIT_CENTIMETER:
            *x = info.xResolution * 2.54, *y = info.yResolution * 2.54;
            break;
        case RESUNIT_NONE:
            *x = -info.xResolution, *y = -info.yResolution;
            break;
        default:
            break;
    }
}

void TiffQueryResolution(const TiffPageTags& info, double* x, double* y) {
    *x = *y = 0;
    if (!info.hasResolution()) return;
    *x = info.xResolution, *y = info.yResolution;
    if (!(info.xResolution > 0) || !(info.yResolution > 0)) return;
    if (info.resolutionUnit == RESUNIT_CENTIMETER) *x *= 2.54, *y *= 2.54;
    if (info.resolutionUnit == RESUNIT_NONE) *x = -*x, *y = -*y;
}

namespace {

// More bytes of samples than one stored byte can stand for: PackBits repeats one
// byte at most 128 times for a 2-byte run; Deflate cannot pass 1032:1; a 12-bit
// LZW code names at most a 3839-byte string (2560 bytes a stored byte).
uint64_t MaxExpansion(uint16_t compression) {
    switch (compression) {
        case COMPRESSION_NONE:
            return 1;
        case COMPRESSION_PACKBITS:
            return 64;
        case COMPRESSION_ADOBE_DEFLATE:
        case COMPRESSION_DEFLATE:
            return 1040;
        case COMPRESSION_LZW:
            return 4096;
        default:
            return 0;
    }
}

}  // namespace

bool TiffDataCoversPage(TIFF* tif, const TiffPageTags& info, int64_t fileSize) {
    const uint64_t size = fileSize > 0 ? static_cast<uint64_t>(fileSize) : 0;
    const uint32_t striles = info.tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    uint64_t stored = 0;
    for (uint32_t i = 0; i < striles && stored < size; ++i) {
        const uint64_t offset = TIFFGetStrileOffset(tif, i);
        const uint64_t count = TIFFGetStrileByteCount(tif, i);
        if (offset < size) stored += std::min(count, size - offset);
    }
    stored = std::min(stored, size);
    const uint64_t rows = info.height;
    switch (info.compression) {
        case COMPRESSION_CCITTRLE:
        case COMPRESSION_CCITTRLEW:
        case COMPRESSION_CCITTFAX3:
        case COMPRESSION_CCITTFAX4:
            // Every coded row takes at least one bit (a Group 4 row equal to the one
            // above it).
            return stored * 8 >= rows;
        default:
            break;
    }
    const uint64_t ratio = MaxExpansion(info.compression);
    if (ratio == 0) return true;
    const int64_t scanline = TIFFScanlineSize64(tif);
    if (scanline <= 0) return false;
    const uint64_t planes = info.planar == PLANARCONFIG_SEPARATE ? info.samples : 1;
    // In long double: rows x scanline x planes may pass 2^64 on a hostile header.
    const long double needed = static_cast<long double>(scanline) * rows * planes;
    return static_cast<long double>(stored) * ratio >= needed;
}

TiffStripReader::TiffStripReader(TIFF* tif, int64_t fileSize, const TiffPageTags& info)
    : tif_(tif), fileSize_(fileSize), info_(info), count_(info.stripCount) {}

bool TiffStripReader::Read(uint32_t index, std::vector<uint8_t>& out) {
    if (index < kept_.size() && !kept_[index].empty()) {
        out.swap(kept_[index]);
        kept_[index] = {};
        return true;
    }
    out.clear();
    uint64_t* counts = nullptr;
    uint64_t* offsets = nullptr;
    if (index >= count_ || !TIFFGetField(tif_, TIFFTAG_STRIPBYTECOUNTS, &counts) ||
        !TIFFGetField(tif_, TIFFTAG_STRIPOFFSETS, &offsets) || !counts || !offsets)
        return false;
    const uint64_t size = static_cast<uint64_t>(fileSize_);
    const uint64_t count = counts[index], offset = offsets[index];
    // A byte count is never trusted beyond the file: that is a truncated strip.
    if (count == 0 || offset >= size || count > size - offset) return false;
    out.resize(count);
    tmsize_t got = TIFFReadRawStrip(tif_, index, out.data(), static_cast<tmsize_t>(count));
    if (got < 0 || static_cast<uint64_t>(got) != count) {
        out.clear();
        return false;
    }
    if (info_.fillOrder == FILLORDER_LSB2MSB) TIFFReverseBits(out.data(), got);
    return true;
}

bool PackBitsHasNoOpHeader(const uint8_t* data, size_t size) {
    size_t i = 0;
    while (i < size) {
        uint8_t header = data[i];
        if (header == 0x80) return true;
        i += header < 0x80 ? size_t{header} + 2 : 2;
    }
    return false;
}

StripCheck TiffStripReader::CheckAll(int filter) {
    uint64_t rows = info_.height;
    uint64_t perStrip =
        info_.rowsPerStrip == 0 || info_.rowsPerStrip > rows ? rows : info_.rowsPerStrip;
    uint64_t bands = (rows + perStrip - 1) / perStrip;
    if (bands > count_) return StripCheck::kFail;
    std::vector<uint8_t> strip;
    StripCheck result = StripCheck::kOk;
    kept_.clear();
    size_t keptBytes = 0;
    for (uint32_t i = 0; i < bands; ++i) {
        if (!Read(i, strip)) {
            kept_.clear();
            return StripCheck::kFail;
        }
        if (filter == kFilterRunLength && PackBitsHasNoOpHeader(strip.data(), strip.size()))
            result = StripCheck::kDecodeInstead;
        // Old-style (pre-5.0) LZW is packed least significant bit first; libtiff
        // reads it, the PDF filter does not.
        if (filter == kFilterLzw && strip.size() >= 2 && strip[0] == 0 && (strip[1] & 1))
            result = StripCheck::kDecodeInstead;
        if (keptBytes + strip.size() <= kKeptStripBytes) {
            keptBytes += strip.size();
            kept_.resize(size_t{i} + 1);
            kept_[i].swap(strip);
        }
    }
    if (result != StripCheck::kOk) kept_.clear();  // the page is decoded instead
    return result;
}

int TiffPaletteDepth(const uint16_t* r, const uint16_t* g, const uint16_t* b, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (r[i] >= 256 || g[i] >= 256 || b[i] >= 256) return 16;
    return 8;
}

bool ReadTiffPalette(TIFF* tif, int bits, std::vector<uint8_t>& palette) {
    uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
    if (bits < 1 || bits > 8 || !TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b) || !r || !g || !b)
        return false;
    const size_t n = size_t{1} << bits;
    const bool wide = TiffPaletteDepth(r, g, b, n) == 16;
    palette.resize(n * 3);
    for (size_t i = 0; i < n; ++i) {
        const uint16_t v[3] = {r[i], g[i], b[i]};
        for (int c = 0; c < 3; ++c)
            palette[i * 3 + c] = static_cast<uint8_t>(wide ? v[c] * 255u / 65535u : v[c]);
    }
    return true;
}

namespace {

bool DecodeCmyk(TIFF* tif, const TiffPageTags& info, std::vector<uint8_t>& pixels,
                std::string& error) {
    const uint64_t width = info.width, rows = info.height;
    const bool separate = info.planar == PLANARCONFIG_SEPARATE;
    const uint64_t want = separate ? width : width * 4;
    if (static_cast<uint64_t>(TIFFScanlineSize64(tif)) != want) {
        error = "CMYK page is not 8-bit CMYK";
        return false;
    }
    pixels.resize(width * rows * 4);
    if (!separate) {
        for (uint32_t row = 0; row < rows; ++row)
            if (TIFFReadScanline(tif, pixels.data() + row * width * 4, row, 0) < 0) {
                error = "unreadable CMYK row";
                return false;
            }
        return true;
    }
    // One plane after the other, so that a compressed strip is decoded once.
    std::vector<uint8_t> line(width);
    for (uint16_t sample = 0; sample < 4; ++sample)
        for (uint32_t row = 0; row < rows; ++row) {
            if (TIFFReadScanline(tif, line.data(), row, sample) < 0) {
                error = "unreadable CMYK row";
                return false;
            }
            uint8_t* out = pixels.data() + row * width * 4 + sample;
            for (uint64_t x = 0; x < width; ++x) out[x * 4] = line[x];
        }
    return true;
}

}  // namespace

bool DecodeTiffPage(TIFF* tif, const TiffPageTags& info, const TiffPlan& plan,
                    std::vector<uint8_t>& pixels, std::string& error) {
    pixels.clear();
    const uint64_t width = info.width, rows = info.height;
    // Both are below 2^32, so the product cannot overflow 64 bits.
    const uint64_t rasterBytes = width * rows * 4;
    if (width == 0 || rows == 0 || rasterBytes > kMaxDecodedBytes) {
        error = "page too large to decode";
        return false;
    }
    if (plan.cmykScanlines) return DecodeCmyk(tif, info, pixels, error);

    char message[1024] = "";
    if (!TIFFRGBAImageOK(tif, message)) {
        error = TiffReadFailure(tif, "", message);
        return false;
    }
    pixels.resize(rasterBytes);
    // Asked for in the page's own orientation, the reader turns nothing: the rows
    // and columns stay as stored, as a page passed through keeps them.
    if (!TIFFReadRGBAImageOriented(tif, info.width, info.height,
                                   reinterpret_cast<uint32_t*>(pixels.data()), info.orientation,
                                   1)) {
        pixels.clear();
        error = "unreadable page data";
        return false;
    }
    // Pack the ABGR words down to the samples the XObject needs, in place: the
    // write position never passes the read position. A page with alpha is drawn
    // over white, as the image library flattens it: the reader hands out its colour
    // premultiplied (associated alpha as stored, unassociated multiplied in), so each
    // sample gains the white that the alpha leaves uncovered.
    const int components = plan.components;
    const bool alpha = info.extraSamples > 0;
    const uint64_t count = width * rows;
    for (uint64_t i = 0; i < count; ++i) {
        uint32_t abgr;
        std::memcpy(&abgr, pixels.data() + i * 4, 4);
        const uint32_t white = alpha ? 255 - TIFFGetA(abgr) : 0;
        auto over = [white](uint32_t c) { return static_cast<uint8_t>(std::min(c + white, 255u)); };
        uint8_t* out = pixels.data() + i * components;
        out[0] = over(TIFFGetR(abgr));
        if (components == 3) {
            out[1] = over(TIFFGetG(abgr));
            out[2] = over(TIFFGetB(abgr));
        }
    }
    pixels.resize(count * components);
    pixels.shrink_to_fit();
    return true;
}

}  // namespace tess::image_readers
