// Throughput of the image loaders on the shape of a long scan: many A4 Group 4 pages
// passed through strip by strip, colour LZW pages passed through, and pages that
// must be decoded and deflated.
#include <tiffio.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/document.h"
#include "platform/temp_dir.h"

using namespace tess::engine;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// A multi-page TIFF of `pages` pages of width x height samples, written by libtiff.
bool WriteTiff(const std::string& path, int pages, uint32_t width, uint32_t height, uint16_t bits,
               uint16_t samples, uint16_t compression, uint32_t rowsPerStrip) {
    std::unique_ptr<TIFF, void (*)(TIFF*)> tif(TIFFOpen(path.c_str(), "w"), TIFFClose);
    if (!tif) return false;
    const size_t row = (size_t{width} * samples * bits + 7) / 8;
    std::vector<uint8_t> line(row);
    for (int p = 0; p < pages; ++p) {
        TIFF* t = tif.get();
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bits);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC,
                     samples == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISWHITE);
        TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
        TIFFSetField(t, TIFFTAG_XRESOLUTION, 300.0f);
        TIFFSetField(t, TIFFTAG_YRESOLUTION, 300.0f);
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        for (uint32_t y = 0; y < height; ++y) {
            // Text-like runs for the bilevel pages, gradients for colour.
            for (size_t x = 0; x < row; ++x)
                line[x] = bits == 1 ? (((y / 12) % 3 != 0 && (x + y / 40 + p) % 7 < 4) ? 0x3C : 0)
                                    : static_cast<uint8_t>(x + y * 3 + p);
            if (TIFFWriteScanline(t, line.data(), y, 0) < 0) return false;
        }
        if (!TIFFWriteDirectory(t)) return false;
    }
    return true;
}

void Convert(const char* label, const std::string& tiff, const std::string& pdf, int pages) {
    auto start = Clock::now();
    PdfDocument* document = PdfCreateDocument(pdf.c_str());
    int placed = 0;
    for (int page = 1; page <= pages; ++page) {
        const int image = PdfOpenImagePage(document, kPdfImageTiff, tiff.c_str(), page);
        if (image < 0) break;
        const PdfImage* record = PdfGetOpenImage(document, image);
        const float w = record->width * 72 / 300, h = record->height * 72 / 300;
        PdfBeginPage(document, w, h);
        PdfPlaceImage(document, image, 0, 0, 72.0f / 300);
        PdfEndPage(document);
        PdfCloseImage(document, image);
        ++placed;
    }
    const int ok = PdfEndDocument(document);
    const double s = Seconds(start);
    std::printf("%-24s %5d pages  %7.3f s  %8.1f pages/s  %s\n", label, placed, s, placed / s,
                ok && placed == pages ? "ok" : "FAILED");
}

}  // namespace

int main() {
    const std::string& dir = tess::platform::PrivateTempDir();
    const std::string pdf = dir + "/engine_image_bench.pdf";
    struct {
        const char* label;
        int pages;
        uint32_t width, height;
        uint16_t bits, samples, compression;
        uint32_t rowsPerStrip;
    } runs[] = {
        {"g4 A4 300 dpi", 200, 2480, 3508, 1, 1, COMPRESSION_CCITTFAX4, 3508},
        {"g4 A4 banded", 100, 2480, 3508, 1, 1, COMPRESSION_CCITTFAX4, 64},
        {"lzw rgb 1000x1400", 20, 1000, 1400, 8, 3, COMPRESSION_LZW, 16},
        {"decoded rgb 1000x1400", 20, 1000, 1400, 8, 3, COMPRESSION_NONE, 64},
    };
    for (const auto& r : runs) {
        const std::string tiff = dir + "/engine_image_bench.tif";
        if (!WriteTiff(tiff, r.pages, r.width, r.height, r.bits, r.samples, r.compression,
                       r.rowsPerStrip)) {
            std::printf("%-24s could not write the input\n", r.label);
            return 1;
        }
        Convert(r.label, tiff, pdf, r.pages);
    }
    // Counting the pages of a long scan: every page's directory is read once.
    const std::string tiff = dir + "/engine_image_bench_count.tif";
    if (!WriteTiff(tiff, 3000, 64, 64, 1, 1, COMPRESSION_CCITTFAX4, 64)) return 1;
    PdfDocument* document = PdfNewDocument();
    auto start = Clock::now();
    const int pages = PdfCountTiffPages(document, tiff.c_str());
    std::printf("%-24s %5d pages  %7.3f s\n", "count pages", pages, Seconds(start));
    PdfDeleteDocument(document);
    return 0;
}
