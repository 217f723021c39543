// Splits into more outputs than one batch holds: outputs are named only once
// they are on the disk, a batch at a time, so a split killed outright at any
// moment leaves a run of whole PDFs under their own names and nothing else, and a
// split that runs to its end names every output, also under a low limit of open
// files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "api/conv.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

namespace {

using tess::test::CommandResult;
using tess::test::FolderNames;
using tess::test::PdfIsClean;
using tess::test::ReadFile;
using tess::test::RunCommand;
using tess::test::ScratchDir;
namespace fs = std::filesystem;

// A PDF of `pages` small pages, each saying its number.
bool MakeSource(const std::string& path, int pages) {
    const int h = ConvCreateDocument(path.c_str());
    if (h <= 0) return false;
    for (int p = 1; p <= pages; ++p) {
        ConvSetParam(h, CONV_PAGE, 200, 100, nullptr, nullptr);
        ConvAddText(h, 20, 40, ("Page " + std::to_string(p)).c_str(), 0x000000);
    }
    return ConvCloseDocument(h) == 1;
}

// The name of output `number` of a split of `pages` pages by `prefix`.
std::string OutputName(int number, int pages) {
    const int width = static_cast<int>(std::to_string(pages).size());
    char name[32];
    std::snprintf(name, sizeof name, "p%0*d.pdf", width, number);
    return name;
}

// Splits `source` one page per output into `folder` in a child process, with the
// open-file limit lowered to `openFiles` first when it is above 0; the child's
// pid. The child exits 0 when the split answered 1.
pid_t StartSplit(const std::string& source, const std::string& folder, rlim_t openFiles) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (openFiles > 0) {
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = openFiles;
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(3);
    }
    const int h = ConvOpenSplitSource(source.c_str());
    if (h <= 0 || ConvSetParam(h, CONV_SPLIT_MODE, 1, 1, nullptr, (folder + "/p").c_str()) != 1)
        _exit(2);
    const int result = ConvCloseDocument(h);
    if (result != 1) std::fprintf(stderr, "split failed: %s\n", ConvGetLastFailure());
    _exit(result == 1 ? 0 : 1);
}

// The outputs among `names` that qpdf --check or mutool draw find fault with, one
// shell for all of them (as PdfIsClean judges one).
std::string FaultyPdfs(const std::string& folder, const std::vector<std::string>& names) {
    std::string script = "cd '" + folder + "' || exit 1; for f in";
    for (const std::string& name : names) script += " '" + name + "'";
    script +=
        "; do out=$(qpdf --check \"$f\" 2>&1) || { echo \"$f: $out\"; continue; };"
        " case \"$out\" in *WARNING*) echo \"$f: $out\";; esac;"
        " err=$(mutool draw -q -o /dev/null \"$f\" 2>&1 | grep -v 'ICC support');"
        " [ -z \"$err\" ] || echo \"$f: $err\"; done";
    CommandResult r = RunCommand({"sh", "-c", script});
    return r.status == 0 ? r.out : "the check did not run: " + r.err;
}

// A PDF written to its last byte.
bool WrittenWhole(const std::string& path) {
    const std::string bytes = ReadFile(path);
    return bytes.rfind("%PDF-", 0) == 0 && bytes.size() > 7 &&
           bytes.compare(bytes.size() - 7, 7, "%%EOF\r\n") == 0;
}

// The output holds the page it was split from.
bool SaysPage(const std::string& path, int page) {
    return RunCommand({"pdftotext", path, "-"}).out.find("Page " + std::to_string(page)) !=
           std::string::npos;
}

}  // namespace

TEST(SplitBatches, EveryOutputOfManyBatchesIsNamedWhole) {
    struct Row {
        const char* what;
        int pages;
        rlim_t openFiles;  // 0: as the test runs
    };
    const Row rows[] = {
        {"more outputs than the largest batch", 300, 0},
        {"a low open-file limit: batches of 16", 100, 64},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ScratchDir dir;
        ASSERT_TRUE(MakeSource(dir / "source.pdf", row.pages));
        fs::create_directories(dir / "out");
        ASSERT_EQ(
            tess::test::WaitForExit(StartSplit(dir / "source.pdf", dir / "out", row.openFiles)), 0);
        std::vector<std::string> expected;
        for (int p = 1; p <= row.pages; ++p) expected.push_back(OutputName(p, row.pages));
        ASSERT_EQ(FolderNames(dir / "out"), expected);
        EXPECT_EQ(FaultyPdfs(dir / "out", expected), "");
        for (int p : {1, row.pages / 2, row.pages})
            EXPECT_TRUE(SaysPage(dir / ("out/" + OutputName(p, row.pages)), p)) << p;
    }
}

TEST(SplitBatches, AKillAtAnyMomentLeavesARunOfWholeOutputsUnderTheirNames) {
    constexpr int kPages = 400;
    constexpr rlim_t kOpenFiles = 64;  // batches of 16: several are named in a run
    ScratchDir fixtures;
    const std::string source = fixtures / "source.pdf";
    ASSERT_TRUE(MakeSource(source, kPages));
    // How long a whole split takes here, so the kills fall before, between and
    // during the namings of batches.
    auto whole_run = std::chrono::steady_clock::duration{};
    {
        ScratchDir dir;
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(tess::test::WaitForExit(StartSplit(source, dir.path(), kOpenFiles)), 0);
        whole_run = std::chrono::steady_clock::now() - start;
    }
    constexpr int kMoments = 6;
    int partial_runs = 0;
    for (int moment = 1; moment <= kMoments; ++moment) {
        SCOPED_TRACE("moment " + std::to_string(moment));
        ScratchDir dir;
        const pid_t pid = StartSplit(source, dir.path(), kOpenFiles);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(whole_run * moment / (kMoments + 1));
        kill(pid, SIGKILL);
        tess::test::WaitForExit(pid);

        // Named in order, so the names are the first outputs' and nothing else
        // stands in the folder: no hidden name, no other number.
        const std::vector<std::string> names = FolderNames(dir.path());
        for (size_t i = 0; i < names.size(); ++i)
            ASSERT_EQ(names[i], OutputName(static_cast<int>(i) + 1, kPages));
        for (const std::string& name : names) EXPECT_TRUE(WrittenWhole(dir / name)) << name;
        if (!names.empty()) {
            // The last one named is where a half-written file would show.
            EXPECT_TRUE(PdfIsClean(dir / names.back()));
            EXPECT_TRUE(SaysPage(dir / names.back(), static_cast<int>(names.size())));
        }
        partial_runs += !names.empty() && names.size() < static_cast<size_t>(kPages);
    }
    // Some kills did fall after the first naming and before the last.
    EXPECT_GT(partial_runs, 0);
}
