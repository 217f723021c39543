#pragma once
// Runs a tessaline-cli build of the test build's program folder without a display,
// a message or a log: what it did is judged from its exit code and its files.
#include <string>
#include <vector>

#include "support/run_command.h"

namespace tess::test {

// `program` is the file name in the program folder ("tessaline-cli",
// "tessaline-cli-alder"); -M and -L off come before `args`.
CommandResult RunQuietProgram(const std::string& program, const std::vector<std::string>& args);

}  // namespace tess::test
