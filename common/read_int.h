#pragma once
// Integers read from the start of a text, as both programs take them from their
// options and settings.
#include <string_view>

namespace tess::common {

// A decimal integer with an optional sign at the start of the text once leading
// and trailing blanks (' ') are skipped; reading stops at the first other
// character and no digits give 0. Values beyond the 32-bit range saturate at its
// ends instead of overflowing.
int ReadLeadingInt(std::string_view text);

}  // namespace tess::common
