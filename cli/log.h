#pragma once
// The file tessaline-cli's log goes to. The records themselves are collected by
// jobs::JobLog and written by jobs::JobWriteLogFile.
#include <string>

#include "jobs/log.h"
#include "platform/local_time.h"

namespace tess::cli {

// The file the log goes to: the -L path made absolute, or the daily log.
std::string CliLogFilePath(const std::string& log_path, const platform::LocalTime& date);

}  // namespace tess::cli
