// tessaline-cli benchmark: a long 300 dpi Group 4 scan (text pages rendered by
// Ghostscript) converted by the built tessaline-cli with -B g4 and by libtiff's
// tiff2pdf, with a plain copy of the file for scale. Every run happens in a child
// process so that its wall time and peak memory are its own.
//   cli_bench [PAGES]   (default 300 pages)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/child_measure.h"

#include "bench/syscall_count.h"

namespace {

using tess::bench::FileSize;
using tess::bench::Report;
using tess::bench::Run;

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

    tess::bench::WriteTextPagesPs(dir + "/text.ps", pages);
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
