#pragma once
// The short usage text and the help page of tessaline-cli.
#include <string>

namespace tess::cli {

// The usage text printed for an empty command line and for -?.
std::string CliUsageText();

// "help.html" beside the program, else in the installed data folder; empty when
// neither exists.
std::string CliHelpPath();

}  // namespace tess::cli
