// Existing PDFs benchmark: stamping every page and splitting into one file per
// page, on files of 1000 and 4000 pages whose page tree is one flat node (the
// shape that makes per-page work grow with the file when a page's inherited
// values are looked up in its parent), each beside qpdf --overlay and qpdf
// --split-pages in the same run. Time per page should stay flat from 1000 to 4000.
// Each side runs in turn over several pairs; the medians count.
//   copy_bench [PAGES...] [--pairs=N]   (default 1000 4000, 5 pairs)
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

namespace {

using tess::bench::Alternate;
using tess::bench::Format;
using tess::bench::GoalRow;
using tess::bench::InChild;
using tess::bench::Pair;
using tess::bench::ReportPair;
using tess::bench::Run;

// A PDF of `pages` pages under one Pages node, which passes its /MediaBox and
// /Resources on to every page; each page has a content stream of its own.
bool WriteFlatPdf(const std::string& path, int pages) {
    std::string out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    auto object = [&](const std::string& body) {
        offsets.push_back(out.size());
        out += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    // 1 catalog, 2 Pages, 3 font, then a page and its contents for every page.
    object("<</Type /Catalog /Pages 2 0 R>>");
    std::string kids;
    for (int p = 0; p < pages; ++p) kids += std::to_string(4 + 2 * p) + " 0 R ";
    object("<</Type /Pages /Count " + std::to_string(pages) + " /MediaBox [0 0 612 792]" +
           " /Resources <</Font <</F1 3 0 R>>>> /Kids [" + kids + "]>>");
    object("<</Type /Font /Subtype /Type1 /BaseFont /Helvetica>>");
    for (int p = 0; p < pages; ++p) {
        object("<</Type /Page /Parent 2 0 R /Contents " + std::to_string(5 + 2 * p) + " 0 R>>");
        const std::string content = "BT /F1 24 Tf 72 700 Td (Page " + std::to_string(p + 1) +
                                    ") Tj ET 0 0 1 rg 72 72 200 100 re f";
        object("<</Length " + std::to_string(content.size()) + ">>\nstream\n" + content +
               "\nendstream");
    }
    const size_t xref = out.size();
    out += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        out += entry;
    }
    out += "trailer\n<</Size " + std::to_string(offsets.size() + 1) +
           " /Root 1 0 R>>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    std::ofstream file(path, std::ios::binary);
    file << out;
    return static_cast<bool>(file);
}

// The stamp qpdf lays over every page: one page holding the same line of text.
bool WriteOverlay(const std::string& path) {
    const int h = ConvCreateDocument(path.c_str());
    if (h <= 0 || ConvSetParam(h, CONV_PAGE, 612, 792, nullptr, nullptr) != 1) return false;
    ConvSetParam(h, CONV_TEXT_FONT, 0, 12, "Helvetica", nullptr);
    ConvAddText(h, 250, 770, "Stamped", 0x0000FF);
    return ConvCloseDocument(h) == 1;
}

int Stamp(const std::string& path) {
    const int h = ConvOpenDocumentForStamp(path.c_str());
    if (h <= 0) return 1;
    if (ConvAddTextStamp(h, "Stamped \\p of \\c", "Helvetica", 12, 0xFF0000, CONV_ANCHOR_BOTTOM,
                         CONV_ANCHOR_BOTTOM, 0, 20, 0, 0, 0, nullptr) != 1)
        return 1;
    return ConvCloseDocument(h) == 1 ? 0 : 1;
}

int Split(const std::string& path, const std::string& prefix) {
    const int h = ConvOpenSplitSource(path.c_str());
    if (h <= 0) return 1;
    if (ConvSetParam(h, CONV_SPLIT_MODE, 1, 1, nullptr, prefix.c_str()) != 1) return 1;
    return ConvCloseDocument(h) == 1 ? 0 : 1;
}

// Time per page of a side: its median over the pairs.
double MsPerPage(const tess::bench::Runs& runs, int pages) {
    return 1000 * runs.Median() / pages;
}

// A folder emptied before every run, outside the time measured, so that each run
// writes new files rather than replacing the last run's.
void Empty(const std::string& folder) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
}

void Bench(const std::string& dir, int pages, int pairs, std::vector<GoalRow>& goals) {
    namespace fs = std::filesystem;
    const std::string source = dir + "/flat.pdf";
    if (!WriteFlatPdf(source, pages) || !WriteOverlay(dir + "/overlay.pdf")) {
        std::printf("could not write the %d-page source\n", pages);
        return;
    }
    std::printf("\n%d pages in one flat Pages node: %ld bytes\n", pages,
                tess::bench::FileSize(source));
    const std::string count = std::to_string(pages) + " pages";

    // Every stamp run starts from the unstamped file.
    const std::string stamped = dir + "/stamped.pdf";
    const Pair stamp = Alternate(
        pairs,
        [&] {
            fs::copy_file(source, stamped, fs::copy_options::overwrite_existing);
            return InChild([&] { return Stamp(stamped); });
        },
        [&] {
            return Run({"qpdf", source, "--overlay", dir + "/overlay.pdf", "--from=", "--repeat=1",
                        "--", dir + "/overlaid.pdf"});
        });
    ReportPair("stamp (Conversion API)", "qpdf --overlay", stamp);
    if (stamp.ok())
        std::printf("  %-40s ours %.3f ms per page, qpdf %.3f ms per page\n", "stamp",
                    MsPerPage(stamp.ours, pages), MsPerPage(stamp.theirs, pages));
    const std::string last = std::to_string(pages);
    std::printf("  stamped file: qpdf --check %s, last page stamped: %s\n",
                Run({"qpdf", "--check", stamped}).ok ? "clean" : "FAILED",
                Run({"sh", "-c",
                     "pdftotext -f " + last + " -l " + last + " " + stamped +
                         " - | grep -q 'Stamped " + last + " of " + last + "'"})
                        .ok
                    ? "yes"
                    : "NO");
    goals.push_back({"stamp, " + count, Format("%.2fx qpdf --overlay", stamp.TimeRatio()),
                     stamp.TimeRatio(), 1.0, "<= 1x qpdf --overlay", stamp.ok()});

    const std::string ours = dir + "/ours", theirs = dir + "/qpdf";
    const Pair split = Alternate(
        pairs,
        [&] {
            Empty(ours);
            return InChild([&] { return Split(source, ours + "/page"); });
        },
        [&] {
            Empty(theirs);
            return Run({"qpdf", "--split-pages", source, theirs + "/page-%d.pdf"});
        });
    ReportPair("split (Conversion API)", "qpdf --split-pages", split);
    if (split.ok())
        std::printf("  %-40s ours %.3f ms per page, qpdf %.3f ms per page\n", "split",
                    MsPerPage(split.ours, pages), MsPerPage(split.theirs, pages));
    std::printf("  last output: qpdf --check %s\n",
                Run({"qpdf", "--check", ours + "/page" + last + ".pdf"}).ok ? "clean" : "FAILED");
    goals.push_back({"split, " + count, Format("%.2fx qpdf --split-pages", split.TimeRatio()),
                     split.TimeRatio(), 1.0, "<= 1x qpdf --split-pages", split.ok()});
    fs::remove_all(ours);
    fs::remove_all(theirs);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    int pairs = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--pairs=", 0) == 0)
            pairs = std::max(1, std::atoi(arg.c_str() + 8));
        else if (std::atoi(argv[i]) > 0)
            sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty()) sizes = {1000, 4000};
    char tmpl[] = "/tmp/copy-bench-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const std::string dir = tmpl;
    std::printf("%d alternating pairs each; medians\n", pairs);
    std::vector<GoalRow> goals;
    for (int pages : sizes) Bench(dir, pages, pairs, goals);
    std::filesystem::remove_all(dir);
    tess::bench::PrintGoals("existing PDFs against their goals", goals);
    return 0;
}
