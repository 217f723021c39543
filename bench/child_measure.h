#pragma once
// Wall time and peak memory of one run, measured in a child process so that the
// figures belong to that run alone and not to the benchmark or earlier runs.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tess::bench {

struct Measure {
    bool ok = false;
    double seconds = 0;
    double cpuSeconds = 0;  // user and system time: less swayed by a busy machine
    long peakKb = 0;
};

// Runs `work` in a child process; its exit status 0 means success. The child ends
// with exit, not _exit, so that its exit handlers remove its temporary folder.
inline Measure InChild(const std::function<int()>& work) {
    Measure m;
    std::fflush(nullptr);  // or the child would print the parent's buffered lines again
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid < 0) return m;
    if (pid == 0) std::exit(work());
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return m;
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.peakKb = usage.ru_maxrss;
    m.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return m;
}

// Runs argv in a child process with its output thrown away: the tools' messages are
// not part of the measure. `env` is set in the child first ("NAME", "value" pairs).
// A failed exec ends the child with _exit, so that none of the parent's exit
// handlers run twice.
inline Measure Run(const std::vector<std::string>& argv,
                   const std::vector<std::pair<std::string, std::string>>& env = {}) {
    return InChild([&] {
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr))
            _exit(126);
        execvp(args[0], args.data());
        _exit(127);
        return 127;
    });
}

inline void Report(const char* label, const Measure& m) {
    if (!m.ok)
        std::printf("  %-32s failed\n", label);
    else
        std::printf("  %-32s %8.2f s %10ld KB peak\n", label, m.seconds, m.peakKb);
}

// The figure that matters on a shared machine: our run against the peer's, measured
// in the same run.
inline void ReportRatio(const char* peer, const Measure& ours, const Measure& theirs) {
    if (ours.ok && theirs.ok && theirs.seconds > 0 && theirs.peakKb > 0)
        std::printf("  ratio to %s: %.2fx time, %.2fx peak memory\n", peer,
                    ours.seconds / theirs.seconds, double(ours.peakKb) / double(theirs.peakKb));
}

// The folder of the running benchmark, where the programs are built too.
inline std::string ProgramFolder() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : self.parent_path().string();
}

inline long FileSize(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// PostScript for `pages` text pages, every one different, like a run of scanned
// letters; Ghostscript renders it into the TIFF under test.
inline void WriteTextPagesPs(const std::string& path, int pages) {
    std::ofstream(path) << "/Times-Roman findfont 11 scalefont setfont\n1 1 " << pages
                        << " { /p exch def 72 760 moveto (Page ) show p 10 string cvs show\n"
                           "  0 1 58 { /l exch def 72 740 l 12 mul sub moveto\n"
                           "    (The quick brown fox jumps over the lazy dog, line ) show\n"
                           "    l p add 10 string cvs show } for showpage } for\n";
}

}  // namespace tess::bench
