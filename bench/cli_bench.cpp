// tessaline-cli benchmark beside libtiff's tiff2pdf, measured in the same run:
//   - a long 300 dpi Group 4 scan (text pages rendered by Ghostscript, one strip a page),
//   - one small Group 4 page (its first page: start-up and per-file costs), written
//     once into the scan's folder on disk and once into a memory file system: a new
//     PDF is flushed to the disk before it gets its name, which tiff2pdf does not
//     do, so the second run shows start-up itself and the difference the flushes,
//   - the long scan again with one row per strip (tiffcp -r 1), the shape of some
//     scanners' output, which tessaline-cli re-encodes as one image a page.
// Every run happens in a child process so that its wall time and peak memory are its
// own; the two programs take turns, several times, and the median time counts. The
// figures that matter are the ratios printed last: absolute times on a shared machine
// mean little.
//   cli_bench [PAGES]   (default 592 pages)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/child_measure.h"
#include "bench/pairs.h"
#include "bench/syscall_count.h"

namespace {

using tess::bench::FileSize;
using tess::bench::Measure;
using tess::bench::Run;

struct Row {
    std::string name;
    bool ok = false;
    double ours = 0, theirs = 0;
    double cpuRatio = 0;
    long oursKb = 0, theirsKb = 0;
    long tiff = 0, oursPdf = 0, theirsPdf = 0;
    bool checked = false;
};

Row Compare(const std::string& name, const std::string& cli, const std::string& tif,
            const std::string& dir, int repeats) {
    // Outputs go to `dir`; inputs stay where they are.
    Row row;
    row.name = name;
    const std::string ours = dir + "/ours.pdf", theirs = dir + "/theirs.pdf";
    const std::vector<std::string> oursArgs = {cli,  "-B",  "g4", "-x", "300", "-y", "300", "-M",
                                               "-L", "off", "-#", "1",  "-i",  tif,  "-o",  ours};
    const std::vector<std::string> theirsArgs = {"tiff2pdf", "-o", theirs, tif};
    const tess::bench::Pair p = tess::bench::Alternate(
        repeats, [&] { return Run(oursArgs); }, [&] { return Run(theirsArgs); });
    row.ok = p.ok();
    row.ours = p.ours.Median();
    row.theirs = p.theirs.Median();
    row.cpuRatio = p.CpuRatio();
    row.oursKb = p.ours.peakKb;
    row.theirsKb = p.theirs.peakKb;
    row.tiff = FileSize(tif);
    row.oursPdf = FileSize(ours);
    row.theirsPdf = FileSize(theirs);
    row.checked = Run({"qpdf", "--check", ours}).ok;
    std::printf(
        "  %-34s ours %8.3f s %7ld KB | tiff2pdf %8.3f s %7ld KB | PDF %ld / %ld bytes, "
        "TIFF %ld bytes; qpdf --check %s\n",
        name.c_str(), row.ours, row.oursKb, row.theirs, row.theirsKb, row.oursPdf, row.theirsPdf,
        row.tiff, row.checked ? "clean" : "FAILED");
    return row;
}

double Ratio(double a, double b) {
    return b > 0 ? a / b : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int pages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 592;
    const std::string cli = tess::bench::ProgramFolder() + "/tessaline-cli";
    char tmpl[] = "/tmp/cli-bench-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const std::string dir = tmpl;

    tess::bench::WriteTextPagesPs(dir + "/text.ps", pages);
    std::printf(
        "making a %d-page Group 4 TIFF (300 dpi, letter), its first page alone and a "
        "copy with one row per strip ...\n",
        pages);
    const std::string scan = dir + "/scan.tif", one = dir + "/one.tif",
                      rows = dir + "/row-strips.tif";
    bool made = Run({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=tiffg4", "-r300",
                     "-sPAPERSIZE=letter", "-sOutputFile=" + scan, dir + "/text.ps"})
                    .ok &&
                Run({"tiffcp", scan + ",0", one}).ok && Run({"tiffcp", "-r", "1", scan, rows}).ok;
    if (made) {
        std::printf("\n");
        tess::bench::Report("copy (cp) of the long scan", Run({"cp", scan, dir + "/copy.tif"}));
        std::vector<Row> table;
        table.push_back(Compare(std::to_string(pages) + "-page G4 scan", cli, scan, dir, 5));
        table.push_back(Compare("one G4 page", cli, one, dir, 21));
        // A memory file system has no device to flush; without one, the disk.
        char shmTmpl[] = "/dev/shm/cli-bench-XXXXXX";
        const std::string memDir = mkdtemp(shmTmpl) ? std::string(shmTmpl) : dir;
        table.push_back(Compare("one G4 page, output in memory", cli, one, memDir, 21));
        table.push_back(
            Compare(std::to_string(pages) + " G4 pages, 1 row per strip", cli, rows, dir, 3));
        if (memDir != dir) {
            std::error_code ignored;
            std::filesystem::remove_all(memDir, ignored);
        }

        std::printf("\n  %-34s %10s %14s %14s %12s\n", "tessaline-cli -B g4 vs tiff2pdf", "time",
                    "peak memory", "PDF vs theirs", "PDF vs TIFF");
        for (const Row& r : table) {
            if (!r.ok) {
                std::printf("  %-34s failed\n", r.name.c_str());
                continue;
            }
            std::printf("  %-34s %9.2fx %9.1f MiB %13.2fx %11.2fx\n", r.name.c_str(),
                        Ratio(r.ours, r.theirs), double(r.oursKb) / 1024,
                        Ratio(double(r.oursPdf), double(r.theirsPdf)),
                        Ratio(double(r.oursPdf), double(r.tiff)));
        }

        const std::string ours = dir + "/scan-cli.pdf", theirs = dir + "/scan-tiff2pdf.pdf";
        std::printf("\n");
        tess::bench::ReportSyscalls(
            "tessaline-cli (long scan)",
            tess::bench::CountSyscalls({cli, "-B", "g4", "-x", "300", "-y", "300", "-M", "-L",
                                        "off", "-#", "1", "-i", scan, "-o", ours},
                                       dir + "/strace-cli.txt"));
        tess::bench::ReportSyscalls("tiff2pdf (long scan)",
                                    tess::bench::CountSyscalls({"tiff2pdf", "-o", theirs, scan},
                                                               dir + "/strace-tiff2pdf.txt"));

        // Start-up: the shared objects one small page loads, beside tiff2pdf's.
        const std::vector<std::string> ourLibs = tess::bench::LoadedLibraries(
            {cli, "-B", "g4", "-M", "-L", "off", "-#", "1", "-i", one, "-o", ours}, dir);
        const std::vector<std::string> theirLibs =
            tess::bench::LoadedLibraries({"tiff2pdf", "-o", theirs, one}, dir);
        std::string extra;
        for (const std::string& l : ourLibs)
            if (std::find(theirLibs.begin(), theirLibs.end(), l) == theirLibs.end())
                extra += " " + l;
        std::printf(
            "\n  shared libraries loaded for one G4 page: tessaline-cli %zu, tiff2pdf %zu\n"
            "  loaded by tessaline-cli only:%s\n",
            ourLibs.size(), theirLibs.size(), extra.empty() ? " none" : extra.c_str());

        std::vector<tess::bench::GoalRow> goals;
        const Row& onDisk = table[1];
        const Row& inMemory = table[2];
        tess::bench::GoalRow r;
        r.workload = "one small G4 page (start-up), output in memory";
        r.ok = inMemory.ok;
        r.value = Ratio(inMemory.ours, inMemory.theirs);
        r.figure = tess::bench::Format("%.2fx tiff2pdf", r.value) +
                   tess::bench::Format(" (CPU %.2fx)", inMemory.cpuRatio);
        r.goal = 1.3;
        r.goalText = "<= 1.3x";
        goals.push_back(r);
        if (onDisk.ok && inMemory.ok)
            std::printf(
                "\n  one G4 page on disk: %.2fx tiff2pdf (CPU %.2fx); flushing the new PDF and "
                "its folder before naming adds %.1f ms\n",
                Ratio(onDisk.ours, onDisk.theirs), onDisk.cpuRatio,
                1000 * ((onDisk.ours - onDisk.theirs) - (inMemory.ours - inMemory.theirs)));
        tess::bench::GoalRow libs;
        libs.workload = "shared libraries of that run, beyond tiff2pdf's";
        libs.ok = !ourLibs.empty() && !theirLibs.empty();
        libs.value = double(ourLibs.size()) - double(theirLibs.size());
        libs.figure =
            std::to_string(ourLibs.size()) + " (tiff2pdf " + std::to_string(theirLibs.size()) + ")";
        libs.goal = 3;
        libs.goalText = "<= tiff2pdf's + 3";
        goals.push_back(libs);
        tess::bench::PrintGoals("start-up against its goals", goals);
    } else {
        std::printf("could not make the input files (gs, tiffcp)\n");
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return made ? 0 : 1;
}
