#pragma once
// Small text helpers of the command line: trimming and case folding.
#include <string>
#include <string_view>

namespace tess::cli {

// Removes leading and trailing space characters (only ' ', not tabs).
std::string CliTrim(std::string_view text);

std::string CliLower(std::string_view text);

}  // namespace tess::cli
