#pragma once
// System calls of one program run, counted by strace -c (when strace is installed):
// the figures that show whether reaching page N of a file costs a walk over the
// pages before it.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/child_measure.h"

namespace tess::bench {

struct SyscallCounts {
    bool ok = false;
    long read = 0, pread = 0, lseek = 0, openat = 0, total = 0;
};

inline SyscallCounts CountSyscalls(const std::vector<std::string>& argv, const std::string& log) {
    SyscallCounts c;
    std::vector<std::string> full = {"strace", "-f", "-c", "-o", log, "--"};
    full.insert(full.end(), argv.begin(), argv.end());
    if (!Run(full).ok) return c;
    // Rows: "% time seconds usecs/call calls [errors] syscall"; the last row is "total".
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream row(line);
        std::vector<std::string> words;
        for (std::string w; row >> w;) words.push_back(w);
        if (words.size() < 5 || words[0].find_first_not_of("0123456789.") != std::string::npos)
            continue;
        const std::string& name = words.back();
        const long calls = std::atol(words[3].c_str());
        if (name == "read") c.read = calls;
        if (name == "pread64") c.pread = calls;
        if (name == "lseek") c.lseek = calls;
        if (name == "openat") c.openat = calls;
        if (name == "total") c.total = calls;
    }
    c.ok = c.total > 0;
    return c;
}

inline void ReportSyscalls(const char* label, const SyscallCounts& c) {
    if (!c.ok)
        std::printf("  %-32s syscalls not counted (strace missing or failed)\n", label);
    else
        std::printf("  %-32s syscalls: %ld read, %ld pread, %ld lseek, %ld openat, %ld in all\n",
                    label, c.read, c.pread, c.lseek, c.openat, c.total);
}

}  // namespace tess::bench
