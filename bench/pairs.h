#pragma once
// Our run beside its peer's, measured in turns: the two sides alternate, pair after
// pair, so both see the same load of a shared machine, and the median time of each
// side counts. The summary table printed last gives each workload's ratio and the
// goal it is held to.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "bench/child_measure.h"

namespace tess::bench {

// Several runs of one side: the median wall and CPU times, the largest peak memory.
struct Runs {
    std::vector<double> seconds, cpuSeconds;
    long peakKb = 0;
    bool ok = true;

    void Add(const Measure& m) {
        ok = ok && m.ok;
        seconds.push_back(m.seconds);
        cpuSeconds.push_back(m.cpuSeconds);
        peakKb = std::max(peakKb, m.peakKb);
    }
    static double MedianOf(std::vector<double> v) {
        if (v.empty()) return 0;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    double Median() const { return MedianOf(seconds); }
    double CpuMedian() const { return MedianOf(cpuSeconds); }
};

struct Pair {
    Runs ours, theirs;
    bool ok() const { return ours.ok && theirs.ok && !ours.seconds.empty(); }
    double TimeRatio() const {
        const double t = theirs.Median();
        return t > 0 ? ours.Median() / t : 0;
    }
    // On a busy machine the wall time includes waiting for a processor; the CPU
    // time does not.
    double CpuRatio() const {
        const double t = theirs.CpuMedian();
        return t > 0 ? ours.CpuMedian() / t : 0;
    }
    double MemoryRatio() const {
        return theirs.peakKb > 0 ? double(ours.peakKb) / double(theirs.peakKb) : 0;
    }
};

// `pairs` turns of our run, then the peer's.
inline Pair Alternate(int pairs, const std::function<Measure()>& ours,
                      const std::function<Measure()>& theirs) {
    Pair p;
    for (int i = 0; i < pairs; ++i) {
        p.ours.Add(ours());
        p.theirs.Add(theirs());
    }
    return p;
}

// One line per pair: both medians, both peaks, the ratios.
inline void ReportPair(const std::string& label, const std::string& peer, const Pair& p) {
    if (!p.ok()) {
        std::printf("  %-40s failed (ours %s, %s %s)\n", label.c_str(), p.ours.ok ? "ok" : "failed",
                    peer.c_str(), p.theirs.ok ? "ok" : "failed");
        return;
    }
    std::printf(
        "  %-40s ours %7.3f s %8ld KB | %s %7.3f s %8ld KB | %.2fx time (%.2fx CPU), %.2fx "
        "memory (%zu pairs)\n",
        label.c_str(), p.ours.Median(), p.ours.peakKb, peer.c_str(), p.theirs.Median(),
        p.theirs.peakKb, p.TimeRatio(), p.CpuRatio(), p.MemoryRatio(), p.ours.seconds.size());
}

// A row of the summary: a figure, the goal it must not exceed and whether it was met.
struct GoalRow {
    std::string workload;
    std::string figure;  // the measured value as printed, "1.05x tiff2pdf -j"
    double value = 0;
    double goal = 0;  // the value must be at or below it
    std::string goalText;
    bool ok = false;  // the measurement itself succeeded
};

inline void PrintGoals(const char* title, const std::vector<GoalRow>& rows) {
    std::printf("\n  %s\n", title);
    std::printf("  %-52s %-44s %-22s %s\n", "workload", "measured", "goal", "");
    for (const GoalRow& r : rows) {
        const char* verdict = !r.ok ? "FAILED TO RUN" : r.value <= r.goal ? "met" : "NOT MET";
        std::printf("  %-52s %-44s %-22s %s\n", r.workload.c_str(), r.ok ? r.figure.c_str() : "-",
                    r.goalText.c_str(), verdict);
    }
}

inline std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The shared objects one run of argv loads (its start and every dlopen), as the
// dynamic loader reports them: their file names, without the program itself. Empty
// when the run failed.
inline std::vector<std::string> LoadedLibraries(const std::vector<std::string>& argv,
                                                const std::string& dir) {
    const std::string base = dir + "/ld-debug";
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().filename().string().rfind("ld-debug", 0) == 0)
            std::filesystem::remove(e.path(), ec);
    const Measure m = Run(argv, {{"LD_DEBUG", "files"}, {"LD_DEBUG_OUTPUT", base}});
    std::set<std::string> names;
    if (!m.ok) return {};
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        if (e.path().filename().string().rfind("ld-debug", 0) != 0) continue;
        std::ifstream in(e.path());
        std::string line;
        // "     12345:	file=libtiff.so.6 [0];  generating link map"
        while (std::getline(in, line)) {
            const size_t at = line.find("file=");
            if (at == std::string::npos || line.find("generating link map") == std::string::npos)
                continue;
            const size_t end = line.find_first_of(" [", at);
            names.insert(line.substr(at + 5, end - at - 5));
        }
        std::filesystem::remove(e.path(), ec);
    }
    return {names.begin(), names.end()};
}

// Whether any of `libraries` is one of the named decoders' (by its name's start).
inline std::string AnyOf(const std::vector<std::string>& libraries,
                         const std::vector<std::string>& prefixes) {
    std::string found;
    for (const std::string& l : libraries)
        for (const std::string& p : prefixes)
            if (l.rfind(p, 0) == 0) found += (found.empty() ? "" : " ") + l;
    return found;
}

}  // namespace tess::bench
