#pragma once
// Letter case of names, keys, extensions and messages that are compared without
// regard to it.
#include <string>
#include <string_view>

namespace tess::common {

// The text with the ASCII letters A to Z turned into a to z. Every other byte stays
// as it is, whatever the process's locale: a UTF-8 file name keeps its bytes.
std::string Lower(std::string_view text);

// Whether `text` ends with `ending`, compared as Lower compares: a file name's
// extension ("SCAN.PDF" ends with ".pdf").
bool EndsWithNoCase(std::string_view text, std::string_view ending);

}  // namespace tess::common
