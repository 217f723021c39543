#pragma once
// Small text helpers of the command line: trimming, case folding, numbers and
// the watermark text's encoding.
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

// UTF-8 text (as argv gives it) in the Windows-1252 bytes that the standard PDF
// fonts are set in. A character with no code there, and every byte of an
// invalid UTF-8 sequence, becomes '?'.
std::string CliUtf8ToWindows1252(std::string_view utf8);

}  // namespace tess::cli
