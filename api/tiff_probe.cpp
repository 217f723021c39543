#include "api/tiff_probe.h"

#include "platform/files.h"

namespace tess::api {

TiffProbe::TiffProbe(const std::string& path) : tif_(OpenTiffForReading(path)) {
    int64_t size = tess::platform::RegularFileSize(path);
    fileSize_ = size > 0 ? static_cast<uint64_t>(size) : 0;
}

namespace {

// A strip that reaches past the end of the file (a truncated scan) would be copied
// short and leave a damaged stream in the PDF: such pages go through the decoder.
bool StripsInFile(TIFF* tif, uint64_t fileSize) {
    const uint32_t strips = TIFFNumberOfStrips(tif);
    uint64_t* offsets = nullptr;
    uint64_t* counts = nullptr;
    if (strips == 0 || !TIFFGetField(tif, TIFFTAG_STRIPOFFSETS, &offsets) ||
        !TIFFGetField(tif, TIFFTAG_STRIPBYTECOUNTS, &counts) || !offsets || !counts)
        return false;
    for (uint32_t i = 0; i < strips; ++i) {
        if (counts[i] == 0 || offsets[i] > fileSize || counts[i] > fileSize - offsets[i])
            return false;
    }
    return true;
}

}  // namespace

bool TiffProbe::Read(int page, TiffPageLayout& layout) {
    if (!tif_ || page < 1) return false;
    TIFF* tif = tif_.get();
    const int current = static_cast<int>(TIFFCurrentDirectory(tif));
    // Pages are asked for in order: stepping to the next directory keeps a long file
    // a single walk instead of one walk from the start per page.
    const bool ok = current == page - 1 || (current == page - 2 && TIFFReadDirectory(tif)) ||
                    TIFFSetDirectory(tif, static_cast<tdir_t>(page - 1));
    if (!ok) return false;
    layout = TiffPageLayout{};
    uint16_t v = 0;
    if (TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &v)) layout.compression = v;
    if (TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &v)) layout.photometric = v;
    if (TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &v)) layout.bitsPerSample = v;
    if (TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &v)) layout.samplesPerPixel = v;
    if (TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &v))
        layout.planar = v == PLANARCONFIG_SEPARATE && layout.samplesPerPixel > 1;
    if (TIFFGetField(tif, TIFFTAG_PREDICTOR, &v)) layout.predictor = v;
    uint16_t extraCount = 0;
    uint16_t* extraTypes = nullptr;
    if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes))
        layout.extraSamples = extraCount;
    layout.tiled = TIFFIsTiled(tif) != 0;
    layout.stripsInFile = !layout.tiled && StripsInFile(tif, fileSize_);
    return true;
}

// The engine copies CCITT, LZW, Deflate and PackBits strips into the PDF and names
// the filter; it renders them like the source only for these layouts. In particular
// it never inverts Deflate data, so a white-is-zero Deflate page would come out as a
// negative and must be re-encoded instead.
bool EngineRendersAsIs(const TiffPageLayout& p) {
    if (p.tiled || p.planar || p.extraSamples != 0 || !p.stripsInFile) return false;
    // Horizontal differencing is defined for whole bytes only.
    if (p.predictor != 1 && !(p.predictor == 2 && p.bitsPerSample == 8)) return false;
    const bool oneBit = p.bitsPerSample == 1 && p.samplesPerPixel == 1;
    const bool grey8 = p.bitsPerSample == 8 && p.samplesPerPixel == 1;
    const bool rgb = p.bitsPerSample == 8 && p.samplesPerPixel == 3 && p.photometric == 2;
    const bool blackWhite = p.photometric == 0 || p.photometric == 1;
    switch (p.compression) {
        case 2:      // CCITT Modified Huffman
        case 32771:  // the same, word-aligned
        case 3:      // CCITT Group 3
        case 4:      // CCITT Group 4
            return oneBit && blackWhite;
        case 5:      // LZW
        case 32773:  // PackBits
            return ((oneBit || grey8) && blackWhite) || rgb;
        case 8:
        case 32946:  // Deflate
            return ((oneBit || grey8) && p.photometric == 1) || rgb;
    }
    return false;
}

}  // namespace tess::api
