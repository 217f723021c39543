// Decoding and re-encoding a long multi-page scan, page by page, as the TIFF
// re-encoder does: the page reader against opening the file for every page.
#include <chrono>
#include <cstdio>
#include <string>

#include "imaging/image_library.h"
#include "platform/temp_dir.h"

namespace {

using tess::imaging::Image;

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// A 300 dpi A4 page with rows of "text" blocks.
Image ScanPage(int seed) {
    Image page;
    page.Create(2480, 3508, 1);
    page.set_palette({{255, 255, 255}, {0, 0, 0}});
    page.set_dpi(300, 300);
    for (int y = 200; y < 3300; ++y) {
        if ((y / 20) % 3 == 0) continue;
        uint8_t* row = page.row(y);
        for (int x = 200 / 8; x < 2280 / 8; ++x) {
            if (((x * 7 + y / 60 + seed) % 11) < 6)
                row[x] = static_cast<uint8_t>(0x5A ^ (y & 0xFF));
        }
    }
    return page;
}

}  // namespace

int main() {
    const int pages = 60;
    tess::platform::TempFile scan("bench", ".tif");
    tess::platform::TempFile out("bench", ".tif");
    {
        tess::imaging::TiffFileWriter writer;
        writer.Open(scan.path());
        for (int i = 0; i < pages; ++i) {
            Image page = ScanPage(i);
            page.set_tiff_compression(4);
            writer.WritePage(page);
        }
        if (!writer.Close()) return 1;
    }

    auto start = std::chrono::steady_clock::now();
    tess::imaging::TiffPageReader reader;
    reader.Open(scan.path());
    Image page;
    for (int i = 0; i < reader.page_count(); ++i) {
        reader.LoadPage(i, &page);
        page.set_tiff_compression(4);
        page.SaveTiff(out.path());
    }
    double with_reader = Seconds(start);

    start = std::chrono::steady_clock::now();
    for (int i = 0; i < pages; ++i) {
        page.Load(scan.path(), tess::imaging::ImageFormat::kTiff, i);
        page.set_tiff_compression(4);
        page.SaveTiff(out.path());
    }
    double reopening = Seconds(start);

    std::printf(
        "G4 A4 300 dpi, %d pages: decode + re-encode %.1f ms/page with the page reader, "
        "%.1f ms/page reopening the file per page\n",
        pages, with_reader * 1000 / pages, reopening * 1000 / pages);
    return 0;
}
