// The logs of split and merge, and the error log they fall back to.
#include <cstdio>
#include <string>

#include "api/split_merge.h"
#include "platform/paths.h"

namespace tess::api {

namespace {

tess::platform::LocalTime (*g_clock)() = nullptr;

}  // namespace

void ConvSetLogClock(tess::platform::LocalTime (*clock)()) {
    g_clock = clock;
}

std::string ConvLogTime() {
    const tess::platform::LocalTime t = g_clock ? g_clock() : tess::platform::Now();
    char text[64];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d %02d:%02d:%02d", t.month, t.day, t.year,
                  t.hour, t.minute, t.second);
    return text;
}

const char* ConvResultText(int result) {
    switch (result) {
        case 0:
            return "Parameter error.";
        case -1:
            return "Open the PDF file failed.";
        case -2:
            return "Encrypted PDF file.";
        case -3:
            return "Version too low (must above PDF-1.1).";
        default:
            return "Abnormity.";
    }
}

bool ConvAppendErrorLog(const std::string& text, const std::string& logPath) {
    std::string file = logPath;
    if (file.empty()) {
        const std::string folder = tess::platform::ProgramLogFolder();
        if (folder.empty()) return false;
        file = folder + "Error.log";
    }
    if (!tess::platform::CreateParentFolders(file)) return false;
    return tess::platform::AppendToFile(file, text);
}

}  // namespace tess::api
