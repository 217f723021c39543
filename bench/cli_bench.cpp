// tessaline-cli benchmark: a long 300 dpi Group 4 scan (text pages rendered by
// Ghostscript) converted by the built tessaline-cli with -B g4 and by libtiff's
// tiff2pdf, with a plain copy of the file for scale. Every run happens in a child
// process so that its wall time and peak memory are its own.
//   cli_bench [PAGES]   (default 300 pages)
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
#include <string>
#include <vector>

#include "bench/syscall_count.h"

namespace {

struct Measure {
    bool ok = false;
    double seconds = 0;
    long peak_kb = 0;
};

// Runs argv in a child process with its output thrown away.
Measure Run(const std::vector<std::string>& argv) {
    Measure m;
    std::fflush(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid < 0) return m;
    if (pid == 0) {
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr))
            _exit(126);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return m;
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.peak_kb = usage.ru_maxrss;
    m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return m;
}

void Report(const char* label, const Measure& m) {
    if (!m.ok)
        std::printf("  %-32s failed\n", label);
    else
        std::printf("  %-32s %8.2f s %10ld KB peak\n", label, m.seconds, m.peak_kb);
}

long FileSize(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// The folder of this program, where tessaline-cli is built too.
std::string ProgramFolder() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : self.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
    const int pages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    const std::string cli = ProgramFolder() + "/tessaline-cli";
    char tmpl[] = "/tmp/cli-bench-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const std::string dir = tmpl;

    // Text pages, every one different, like a run of scanned letters.
    std::ofstream(dir + "/text.ps")
        << "/Times-Roman findfont 11 scalefont setfont\n1 1 " << pages
        << " { /p exch def 72 760 moveto (Page ) show p 10 string cvs show\n"
           "  0 1 58 { /l exch def 72 740 l 12 mul sub moveto\n"
           "    (The quick brown fox jumps over the lazy dog, line ) show\n"
           "    l p add 10 string cvs show } for showpage } for\n";
    std::printf("making a %d-page Group 4 TIFF (300 dpi, letter) ...\n", pages);
    const std::string tif = dir + "/scan.tif";
    bool made = Run({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=tiffg4", "-r300",
                     "-sPAPERSIZE=letter", "-sOutputFile=" + tif, dir + "/text.ps"})
                    .ok;
    if (made) {
        std::printf("\nscan.tif (%d pages, Group 4, 300 dpi): %ld bytes\n", pages, FileSize(tif));
        Report("copy (cp)", Run({"cp", tif, dir + "/copy.tif"}));
        const std::string ours = dir + "/scan-cli.pdf";
        Report("tessaline-cli -B g4 -x 300 -y 300",
               Run({cli, "-B", "g4", "-x", "300", "-y", "300", "-M", "-L", "off", "-#", "1", "-i",
                    tif, "-o", ours}));
        const std::string theirs = dir + "/scan-tiff2pdf.pdf";
        Report("tiff2pdf", Run({"tiff2pdf", "-o", theirs, tif}));
        tess::bench::ReportSyscalls(
            "tessaline-cli",
            tess::bench::CountSyscalls({cli, "-B", "g4", "-x", "300", "-y", "300", "-M", "-L",
                                        "off", "-#", "1", "-i", tif, "-o", ours},
                                       dir + "/strace-cli.txt"));
        tess::bench::ReportSyscalls("tiff2pdf",
                                    tess::bench::CountSyscalls({"tiff2pdf", "-o", theirs, tif},
                                                               dir + "/strace-tiff2pdf.txt"));
        std::printf("  PDF sizes: tessaline-cli %ld bytes, tiff2pdf %ld bytes; qpdf --check %s\n",
                    FileSize(ours), FileSize(theirs),
                    Run({"qpdf", "--check", ours}).ok ? "clean" : "FAILED");
    } else {
        std::printf("could not make the input file (gs)\n");
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return made ? 0 : 1;
}
