// Re-encoded TIFF pages through tessaline-cli with its defaults (colour and grey pages
// become JPEG at quality 75), each beside the peer doing the same work in the same
// run, in alternating pairs:
//   - colour and grey LZW pages vs `tiff2pdf -j -q 75`, and colour vs GraphicsMagick,
//   - JPEG-compressed TIFF pages (decoded and encoded again) vs `tiffcp -c none`
//     followed by `tiff2pdf -j -q 75` (the same decode and encode),
//   - the peak memory of one colour page of 1, 8.7 and 34.8 million pixels, in bytes
//     a pixel, beside tiff2pdf -j.
// The summary at the end holds each figure against its goal.
//   reencode_bench [PAIRS]   (default 5 pairs)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/child_measure.h"
#include "bench/pairs.h"

namespace {

using tess::bench::Alternate;
using tess::bench::Format;
using tess::bench::GoalRow;
using tess::bench::Measure;
using tess::bench::Pair;
using tess::bench::Run;

// Colour pages: bands of changing colour under a line of text, each page different.
void WriteColourPs(const std::string& path, int pages) {
    std::ofstream(path) << "1 1 " << pages
                        << " { /p exch def 0 1 99 { /i exch def\n"
                           "  i 100 div p 20 div 1 i 100 div sub setrgbcolor 0 i 8.5 mul 612 "
                           "8.5 rectfill } for\n"
                           "  0 setgray /Helvetica findfont 48 scalefont setfont 72 400 moveto\n"
                           "  (Colour page) show p 10 string cvs show showpage } for\n";
}

bool Render(const std::string& ps, const std::string& device, int dpi, const std::string& out) {
    return Run({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=" + device, "-sPAPERSIZE=a4",
                "-r" + std::to_string(dpi), "-sOutputFile=" + out, ps})
        .ok;
}

// Two runs one after the other count as one: their times add up.
Measure Both(const Measure& a, const Measure& b) {
    Measure m;
    m.ok = a.ok && b.ok;
    m.seconds = a.seconds + b.seconds;
    m.cpuSeconds = a.cpuSeconds + b.cpuSeconds;
    m.peakKb = std::max(a.peakKb, b.peakKb);
    return m;
}

struct Bench {
    std::string cli;
    std::string dir;
    int pairs = 5;

    Measure Ours(const std::string& tif) const {
        return Run({cli, "-M", "-L", "off", "-#", "1", "-i", tif, "-o", dir + "/ours.pdf"});
    }
    Measure Tiff2PdfJpeg(const std::string& tif) const {
        return Run({"tiff2pdf", "-j", "-q", "75", "-o", dir + "/theirs.pdf", tif});
    }
    Measure Magick(const std::string& tif) const {
        return Run({"gm", "convert", "-compress", "JPEG", "-quality", "75", tif, dir + "/gm.pdf"});
    }
    Measure UncompressThenTiff2Pdf(const std::string& tif) const {
        const std::string plain = dir + "/plain.tif";
        // In this order: the arguments of one call may be evaluated in any order.
        const Measure uncompressed = Run({"tiffcp", "-c", "none", tif, plain});
        return Both(uncompressed, Tiff2PdfJpeg(plain));
    }
};

GoalRow TimeRow(const std::string& workload, const std::string& peer, const Pair& p, double goal) {
    tess::bench::ReportPair(workload, peer, p);
    GoalRow r;
    r.workload = workload;
    r.ok = p.ok();
    r.value = p.TimeRatio();
    r.figure = Format("%.2fx ", r.value) + peer + Format(" (CPU %.2fx)", p.CpuRatio());
    r.goal = goal;
    r.goalText = Format("<= %.1fx", goal);
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    Bench b;
    b.pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    b.cli = tess::bench::ProgramFolder() + "/tessaline-cli";
    char tmpl[] = "/tmp/reencode-bench-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    b.dir = tmpl;
    const std::string& dir = b.dir;

    std::printf(
        "making 10-page colour and grey LZW TIFFs (A4, 150 dpi), a JPEG-compressed copy of "
        "the colour one, and one colour page of 1, 8.7 and 34.8 million pixels ...\n");
    WriteColourPs(dir + "/colour.ps", 10);
    WriteColourPs(dir + "/one.ps", 1);
    const std::string colour = dir + "/colour.tif", grey = dir + "/grey.tif",
                      jpeg = dir + "/jpeg.tif";
    bool made = Render(dir + "/colour.ps", "tiff24nc", 150, dir + "/colour-raw.tif") &&
                Render(dir + "/colour.ps", "tiffgray", 150, dir + "/grey-raw.tif") &&
                Run({"tiffcp", "-c", "lzw", dir + "/colour-raw.tif", colour}).ok &&
                Run({"tiffcp", "-c", "lzw", dir + "/grey-raw.tif", grey}).ok &&
                Run({"tiffcp", "-c", "jpeg:90", "-r", "64", dir + "/colour-raw.tif", jpeg}).ok;
    const struct {
        int dpi;
        double megapixels;
    } kSizes[] = {{100, 0.97}, {300, 8.70}, {600, 34.8}};
    std::vector<std::string> big;
    for (const auto& s : kSizes) {
        const std::string raw = dir + "/big-raw.tif";
        big.push_back(dir + "/page-" + std::to_string(s.dpi) + ".tif");
        made = made && Render(dir + "/one.ps", "tiff24nc", s.dpi, raw) &&
               Run({"tiffcp", "-c", "lzw", raw, big.back()}).ok;
    }
    if (!made) {
        std::printf("could not make the input files (gs, tiffcp)\n");
        std::filesystem::remove_all(dir);
        return 1;
    }

    std::vector<GoalRow> goals;
    std::printf("\n%d alternating pairs each; medians, peak memory the largest of the runs\n",
                b.pairs);
    goals.push_back(TimeRow(
        "colour LZW pages (10, default JPEG q75)", "tiff2pdf -j -q 75",
        Alternate(
            b.pairs, [&] { return b.Ours(colour); }, [&] { return b.Tiff2PdfJpeg(colour); }),
        1.1));
    goals.push_back(
        TimeRow("colour LZW pages (10, default JPEG q75)", "gm convert -quality 75",
                Alternate(
                    b.pairs, [&] { return b.Ours(colour); }, [&] { return b.Magick(colour); }),
                0.8));
    goals.push_back(
        TimeRow("grey LZW pages (10, default JPEG q75)", "tiff2pdf -j -q 75",
                Alternate(
                    b.pairs, [&] { return b.Ours(grey); }, [&] { return b.Tiff2PdfJpeg(grey); }),
                1.1));
    goals.push_back(TimeRow(
        "JPEG-compressed TIFF pages (10)", "tiffcp -c none + tiff2pdf -j",
        Alternate(
            b.pairs, [&] { return b.Ours(jpeg); }, [&] { return b.UncompressThenTiff2Pdf(jpeg); }),
        1.1));

    std::printf("\n  peak memory of one colour page, bytes a pixel (tiff2pdf -j beside it)\n");
    for (size_t i = 0; i < big.size(); ++i) {
        const Pair p = Alternate(
            std::max(1, b.pairs / 2), [&] { return b.Ours(big[i]); },
            [&] { return b.Tiff2PdfJpeg(big[i]); });
        const double pixels = kSizes[i].megapixels * 1e6;
        const double ours = double(p.ours.peakKb) * 1024 / pixels;
        const double theirs = double(p.theirs.peakKb) * 1024 / pixels;
        std::printf(
            "  %5.1f MP: ours %7.1f MB (%5.1f bytes a pixel), tiff2pdf -j %7.1f MB "
            "(%5.1f), time %.2fx\n",
            kSizes[i].megapixels, double(p.ours.peakKb) / 1024, ours,
            double(p.theirs.peakKb) / 1024, theirs, p.TimeRatio());
        if (i + 1 == big.size()) {
            GoalRow r;
            r.workload = "peak memory of a 34.8 MP colour page";
            r.ok = p.ok();
            r.value = ours;
            r.figure = Format("%.1f bytes a pixel", ours);
            r.goal = 7;
            r.goalText = "<= 7 bytes a pixel";
            goals.push_back(r);
        }
    }
    std::printf("  PDF checked: qpdf --check %s\n",
                Run({"qpdf", "--check", dir + "/ours.pdf"}).ok ? "clean" : "FAILED");

    tess::bench::PrintGoals("re-encoded pages against their goals", goals);
    std::filesystem::remove_all(dir);
    return 0;
}
