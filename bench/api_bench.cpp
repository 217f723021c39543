// Conversion API benchmark, each workload beside its peer in alternating pairs:
//   - a long Group 4 fax (text pages rendered by Ghostscript) and a multi-page LZW
//     colour TIFF vs libtiff's tiff2pdf, with a plain copy of the file for scale,
//   - a folder of 300 JPEG files into one PDF vs img2pdf,
//   - and the shared libraries that one JPEG, PNG, GIF or BMP page, or a page-count
//     query, loads: none of them may load the HEIF, JPEG XL or AVIF decoders.
// Every run happens in a child process so that its wall time and peak memory are its
// own.
//   api_bench [PAGES] [PAIRS]   (default 300 fax pages, 5 pairs)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "api/conv.h"
#include "bench/child_measure.h"
#include "bench/pairs.h"
#include "bench/syscall_count.h"

namespace {

using tess::bench::FileSize;
using tess::bench::InChild;
using tess::bench::Report;
using tess::bench::Run;

// Adds every file of `inputs` to one document; the JPEG quality 0 places JPEG files
// as they are.
int ConvertWithApi(const std::vector<std::string>& inputs, const std::string& out,
                   int quality = 0) {
    int h = ConvCreateDocument(out.c_str());
    if (!h) return 1;
    if (quality > 0) ConvSetParam(h, CONV_JPEG_QUALITY, quality, 0, nullptr, nullptr);
    bool added = true;
    for (const std::string& in : inputs) added = ConvAddImageFile(h, in.c_str()) == 1 && added;
    int closed = ConvCloseDocument(h);
    return added && closed == 1 ? 0 : 1;
}

int CountPages(const std::string& in) {
    std::string path = in;
    return ConvGetInfo(0, CONV_INFO_PAGE_COUNT, 0, 0, path.data(), nullptr) >= 1 ? 0 : 1;
}

std::string SelfPath() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("api_bench") : self.string();
}

void BenchTiff(const std::string& label, const std::string& name, const std::string& dir,
               int pairs) {
    const std::string tif = dir + "/" + name + ".tif";
    std::printf("\n%s: %ld bytes\n", label.c_str(), FileSize(tif));
    Report("copy (cp)", Run({"cp", tif, dir + "/copy.tif"}));
    const std::string ours = dir + "/" + name + "-api.pdf";
    const std::string theirs = dir + "/" + name + "-tiff2pdf.pdf";
    const tess::bench::Pair p = tess::bench::Alternate(
        pairs, [&] { return InChild([&] { return ConvertWithApi({tif}, ours); }); },
        [&] {
            return Run({"tiff2pdf", "-o", theirs, tif});
        });
    tess::bench::ReportPair("Conversion API", "tiff2pdf", p);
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

// 300 JPEG files of text pages, into one PDF: placed as they are, and re-encoded at
// quality 75 (as the programs' default does), beside img2pdf, which places them.
void BenchJpegFolder(const std::string& dir, int pairs) {
    const std::string folder = dir + "/jpegs";
    std::filesystem::create_directory(folder);
    tess::bench::WriteTextPagesPs(dir + "/jpeg-pages.ps", 300);
    if (!Run({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=jpeg", "-r60", "-dJPEGQ=85",
              "-sOutputFile=" + folder + "/page%03d.jpg", dir + "/jpeg-pages.ps"})
             .ok) {
        std::printf("\ncould not make the JPEG files (gs)\n");
        return;
    }
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(folder)) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::printf("\na folder of %zu JPEG files (%ld bytes the first)\n", files.size(),
                FileSize(files.front()));
    std::vector<std::string> img2pdf = {"img2pdf"};
    img2pdf.insert(img2pdf.end(), files.begin(), files.end());
    img2pdf.insert(img2pdf.end(), {"-o", dir + "/img2pdf.pdf"});
    const std::string ours = dir + "/jpegs-api.pdf";
    tess::bench::ReportPair(
        "Conversion API, placed as they are", "img2pdf",
        tess::bench::Alternate(
            pairs, [&] { return InChild([&] { return ConvertWithApi(files, ours); }); },
            [&] { return Run(img2pdf); }));
    tess::bench::ReportPair(
        "Conversion API, re-encoded at quality 75", "img2pdf",
        tess::bench::Alternate(
            pairs, [&] { return InChild([&] { return ConvertWithApi(files, ours, 75); }); },
            [&] { return Run(img2pdf); }));
    std::printf("  qpdf --check %s\n", Run({"qpdf", "--check", ours}).ok ? "clean" : "FAILED");
}

// Which shared objects one page of each format loads, in a process of its own.
tess::bench::GoalRow BenchFormatLibraries(const std::string& dir) {
    tess::bench::GoalRow row;
    row.workload = "a JPEG, PNG, GIF or BMP page, a page count";
    row.goalText = "no HEIF/JXL/AVIF";
    const std::string picture = dir + "/picture";
    bool made =
        Run({"gm", "convert", "-size", "300x200", "gradient:red-blue", picture + ".jpg"}).ok;
    for (const char* ext : {".png", ".gif", ".bmp"})
        made = made && Run({"gm", "convert", picture + ".jpg", picture + ext}).ok;
    if (!made) return row;
    const std::vector<std::string> decoders = {"libheif",  "libjxl", "libavif", "libde265",
                                               "libdav1d", "libaom", "libhwy"};
    std::printf("\nshared libraries loaded by one page of each format\n");
    int worst = 0;
    row.ok = true;
    const struct {
        const char* what;
        std::vector<std::string> argv;
    } runs[] = {
        {"JPEG page (quality 75)",
         {SelfPath(), "--convert", picture + ".jpg", dir + "/f.pdf", "75"}},
        {"PNG page", {SelfPath(), "--convert", picture + ".png", dir + "/f.pdf"}},
        {"GIF page", {SelfPath(), "--convert", picture + ".gif", dir + "/f.pdf"}},
        {"BMP page", {SelfPath(), "--convert", picture + ".bmp", dir + "/f.pdf"}},
        {"JPEG page count", {SelfPath(), "--count", picture + ".jpg"}},
        {"PNG page count", {SelfPath(), "--count", picture + ".png"}},
        {"GIF page count", {SelfPath(), "--count", picture + ".gif"}},
        {"BMP page count", {SelfPath(), "--count", picture + ".bmp"}},
    };
    for (const auto& r : runs) {
        const std::vector<std::string> libs = tess::bench::LoadedLibraries(r.argv, dir);
        const std::string found = tess::bench::AnyOf(libs, decoders);
        std::printf("  %-24s %3zu libraries; HEIF/JXL/AVIF decoders: %s\n", r.what, libs.size(),
                    libs.empty()    ? "(run failed)"
                    : found.empty() ? "none"
                                    : found.c_str());
        row.ok = row.ok && !libs.empty();
        if (!found.empty()) ++worst;
    }
    row.value = worst;
    row.figure =
        worst ? std::to_string(worst) + " of " + std::to_string(std::size(runs)) + " runs load them"
              : "none loads them";
    row.goal = 0;
    return row;
}

}  // namespace

int main(int argc, char** argv) {
    // The conversion alone, for counting its system calls and libraries from outside.
    if (argc >= 4 && std::string(argv[1]) == "--convert") {
        // As the programs do: GIF files go through the conversion plug-in.
        ConvLoadPlugin();
        const int failed = ConvertWithApi({argv[2]}, argv[3], argc > 4 ? std::atoi(argv[4]) : 0);
        ConvFreePlugin();
        return failed;
    }
    if (argc == 3 && std::string(argv[1]) == "--count") return CountPages(argv[2]);
    const int pages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    const int pairs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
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
        std::printf("%d alternating pairs each; medians, peak memory the largest of the runs\n",
                    pairs);
        BenchTiff("fax.tif (" + std::to_string(pages) + " pages, Group 4)", "fax", dir, pairs);
        BenchTiff("colour.tif (20 pages, LZW)", "colour", dir, pairs);
        BenchJpegFolder(dir, pairs);
        tess::bench::PrintGoals("pages of other formats against their goal",
                                {BenchFormatLibraries(dir)});
    } else {
        std::printf("could not make the input files (gs, tiffcp)\n");
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return made ? 0 : 1;
}
