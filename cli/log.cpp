#include "cli/log.h"

#include "platform/paths.h"

namespace tess::cli {

std::string CliLogFilePath(const std::string& log_path, const platform::LocalTime& date) {
    if (!log_path.empty()) return platform::MakeAbsolute(log_path);
    std::string folder = jobs::JobDefaultLogFolder();
    return folder.empty() ? std::string() : folder + jobs::JobDailyLogName(date);
}

}  // namespace tess::cli
