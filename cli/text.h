#pragma once
// Small text helpers of the command line: trimming, case folding and numbers.
#include <string>
#include <string_view>

namespace tess::cli {

// Removes leading and trailing space characters (only ' ', not tabs).
std::string CliTrim(std::string_view text);

std::string CliLower(std::string_view text);

// A decimal integer with an optional sign at the start of the trimmed text;
// reading stops at the first other character and no digits give 0. Values beyond
// the 32-bit range saturate at its ends instead of overflowing.
int CliReadInt(std::string_view text);

}  // namespace tess::cli
