#pragma once
// Trimming the command line's texts.
#include <string>
#include <string_view>

namespace tess::cli {

// Removes leading and trailing space characters (only ' ', not tabs).
std::string CliTrim(std::string_view text);

}  // namespace tess::cli
