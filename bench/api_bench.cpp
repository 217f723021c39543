// Conversion API benchmark: a long Group 4 fax (text pages rendered by Ghostscript)
// and a multi-page LZW colour TIFF, each converted through the Conversion API and by
// libtiff's tiff2pdf, with a plain copy of the file for scale. Every run happens in
// a child process so that its wall time and peak memory are its own.
//   api_bench [PAGES]   (default 300 fax pages)
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "api/conv.h"
#include "bench/syscall_count.h"

namespace {

struct Measure {
    bool ok = false;
    double seconds = 0;
    long peakKb = 0;
};

// Runs `work` in a child process; its exit status 0 means success.
Measure InChild(const std::function<int()>& work) {
    Measure m;
    std::fflush(nullptr);  // or the child would print the parent's buffered lines again
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid < 0) return m;
    // exit, not _exit: the child's temporary folder is removed by its exit handlers.
    if (pid == 0) std::exit(work());
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return m;
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.peakKb = usage.ru_maxrss;
    m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return m;
}

int Exec(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // Quiet tools: their messages are not part of the measure.
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    execvp(args[0], args.data());
    return 127;
}

int ConvertWithApi(const std::string& in, const std::string& out) {
    int h = ConvCreateDocument(out.c_str());
    if (!h) return 1;
    int added = ConvAddImageFile(h, in.c_str());
    int closed = ConvCloseDocument(h);
    return added == 1 && closed == 1 ? 0 : 1;
}

bool Run(const std::vector<std::string>& argv) {
    return InChild([&] { return Exec(argv); }).ok;
}

void Report(const char* label, const Measure& m) {
    if (!m.ok)
        std::printf("  %-28s failed\n", label);
    else
        std::printf("  %-28s %8.2f s %10ld KB peak\n", label, m.seconds, m.peakKb);
}

long FileSize(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

std::string SelfPath() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("api_bench") : self.string();
}

void Bench(const std::string& label, const std::string& name, const std::string& dir) {
    const std::string tif = dir + "/" + name + ".tif";
    std::printf("\n%s: %ld bytes\n", label.c_str(), FileSize(tif));
    Report("copy (cp)", InChild([&] { return Exec({"cp", tif, dir + "/copy.tif"}); }));
    std::string ours = dir + "/" + name + "-api.pdf";
    Report("Conversion API", InChild([&] { return ConvertWithApi(tif, ours); }));
    std::string theirs = dir + "/" + name + "-tiff2pdf.pdf";
    Report("tiff2pdf", InChild([&] { return Exec({"tiff2pdf", "-o", theirs, tif}); }));
    tess::bench::ReportSyscalls(
        "Conversion API",
        tess::bench::CountSyscalls({SelfPath(), "--convert", tif, ours}, dir + "/strace-api.txt"));
    tess::bench::ReportSyscalls(
        "tiff2pdf",
        tess::bench::CountSyscalls({"tiff2pdf", "-o", theirs, tif}, dir + "/strace-tiff2pdf.txt"));
    std::printf("  PDF sizes: Conversion API %ld bytes, tiff2pdf %ld bytes; qpdf --check %s\n",
                FileSize(ours), FileSize(theirs),
                Run({"qpdf", "--check", ours}) ? "clean" : "FAILED");
}

}  // namespace

int main(int argc, char** argv) {
    // The conversion alone, for counting its system calls from outside.
    if (argc == 4 && std::string(argv[1]) == "--convert") return ConvertWithApi(argv[2], argv[3]);
    const int pages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    char tmpl[] = "/tmp/api-bench-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const std::string dir = tmpl;

    // Text pages, every one different, like a run of scanned letters.
    std::ofstream(dir + "/text.ps")
        << "/Times-Roman findfont 11 scalefont setfont\n1 1 " << pages
        << " { /p exch def 72 760 moveto (Page ) show p 10 string cvs show\n"
           "  0 1 58 { /l exch def 72 740 l 12 mul sub moveto\n"
           "    (The quick brown fox jumps over the lazy dog, line ) show\n"
           "    l p add 10 string cvs show } for showpage } for\n";
    std::ofstream(dir + "/colour.ps")
        << "1 1 20 { /p exch def 0 1 99 { /i exch def\n"
           "  i 100 div p 20 div 1 i 100 div sub setrgbcolor 0 i 8 mul 612 8 rectfill } for\n"
           "  0 setgray /Helvetica findfont 48 scalefont setfont 72 400 moveto\n"
           "  (Colour page) show showpage } for\n";
    std::printf("making a %d-page Group 4 TIFF (200 dpi) and a 20-page LZW colour TIFF ...\n",
                pages);
    bool made = Run({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=tiffg4", "-r200",
                     "-sOutputFile=" + dir + "/fax.tif", dir + "/text.ps"}) &&
                Run({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=tiff24nc", "-r150",
                     "-sOutputFile=" + dir + "/colour-raw.tif", dir + "/colour.ps"}) &&
                Run({"tiffcp", "-c", "lzw:2", dir + "/colour-raw.tif", dir + "/colour.tif"});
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
