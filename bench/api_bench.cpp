// Conversion API benchmark: a long Group 4 fax (text pages rendered by Ghostscript)
// and a multi-page LZW colour TIFF, each converted through the Conversion API and by
// libtiff's tiff2pdf, with a plain copy of the file for scale. Every run happens in
// a child process so that its wall time and peak memory are its own.
//   api_bench [PAGES]   (default 300 fax pages)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "api/conv.h"
#include "bench/child_measure.h"
#include "bench/syscall_count.h"

namespace {

using tess::bench::FileSize;
using tess::bench::InChild;
using tess::bench::Report;
using tess::bench::Run;

int ConvertWithApi(const std::string& in, const std::string& out) {
    int h = ConvCreateDocument(out.c_str());
    if (!h) return 1;
    int added = ConvAddImageFile(h, in.c_str());
    int closed = ConvCloseDocument(h);
    return added == 1 && closed == 1 ? 0 : 1;
}

std::string SelfPath() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("api_bench") : self.string();
}

void Bench(const std::string& label, const std::string& name, const std::string& dir) {
    const std::string tif = dir + "/" + name + ".tif";
    std::printf("\n%s: %ld bytes\n", label.c_str(), FileSize(tif));
    Report("copy (cp)", Run({"cp", tif, dir + "/copy.tif"}));
    std::string ours = dir + "/" + name + "-api.pdf";
    const tess::bench::Measure api = InChild([&] { return ConvertWithApi(tif, ours); });
    Report("Conversion API", api);
    std::string theirs = dir + "/" + name + "-tiff2pdf.pdf";
    const tess::bench::Measure peer = Run({"tiff2pdf", "-o", theirs, tif});
    Report("tiff2pdf", peer);
    tess::bench::ReportRatio("tiff2pdf", api, peer);
    tess::bench::ReportSyscalls(
        "Conversion API",
        tess::bench::CountSyscalls({SelfPath(), "--convert", tif, ours}, dir + "/strace-api.txt"));
    tess::bench::ReportSyscalls(
        "tiff2pdf",
        tess::bench::CountSyscalls({"tiff2pdf", "-o", theirs, tif}, dir + "/strace-tiff2pdf.txt"));
    std::printf("  PDF sizes: Conversion API %ld bytes, tiff2pdf %ld bytes; qpdf --check %s\n",
                FileSize(ours), FileSize(theirs),
                Run({"qpdf", "--check", ours}).ok ? "clean" : "FAILED");
}

}  // namespace

int main(int argc, char** argv) {
    // The conversion alone, for counting its system calls from outside.
    if (argc == 4 && std::string(argv[1]) == "--convert") return ConvertWithApi(argv[2], argv[3]);
    const int pages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    char tmpl[] = "/tmp/api-bench-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const std::string dir = tmpl;

    tess::bench::WriteTextPagesPs(dir + "/text.ps", pages);
    std::ofstream(dir + "/colour.ps")
        << "1 1 20 { /p exch def 0 1 99 { /i exch def\n"
           "  i 100 div p 20 div 1 i 100 div sub setrgbcolor 0 i 8 mul 612 8 rectfill } for\n"
           "  0 setgray /Helvetica findfont 48 scalefont setfont 72 400 moveto\n"
           "  (Colour page) show showpage } for\n";
    std::printf("making a %d-page Group 4 TIFF (200 dpi) and a 20-page LZW colour TIFF ...\n",
                pages);
    bool made = Run({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=tiffg4", "-r200",
                     "-sOutputFile=" + dir + "/fax.tif", dir + "/text.ps"})
                    .ok &&
                Run({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=tiff24nc", "-r150",
                     "-sOutputFile=" + dir + "/colour-raw.tif", dir + "/colour.ps"})
                    .ok &&
                Run({"tiffcp", "-c", "lzw:2", dir + "/colour-raw.tif", dir + "/colour.tif"}).ok;
    if (made) {
        Bench("fax.tif (" + std::to_string(pages) + " pages, Group 4)", "fax", dir);
        Bench("colour.tif (20 pages, LZW)", "colour", dir);
    } else {
        std::printf("could not make the input files (gs, tiffcp)\n");
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return made ? 0 : 1;
}
