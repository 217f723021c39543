#pragma once
// Letter case of names, keys, extensions and messages that are compared without
// regard to it, or shown in one case.
#include <string>
#include <string_view>

namespace tess::common {

// The text with the ASCII letters A to Z turned into a to z. Every other byte stays
// as it is, whatever the process's locale: a UTF-8 file name keeps its bytes.
std::string Lower(std::string_view text);
// The same with a to z turned into A to Z: a file's type as it is shown ("TIF").
std::string Upper(std::string_view text);

// Whether `a` and `b` are the same text once folded by Lower: a name or key that
// a person or a caller may write in either case ("PackBits", "_FAILED"). Unlike
// strcasecmp, the locale plays no part (under a Turkish one "I" is no "i").
bool EqualsNoCase(std::string_view a, std::string_view b);
// Whether `text` begins with `start`, or ends with `ending`, compared as
// EqualsNoCase compares: a file name's extension ("SCAN.PDF" ends with ".pdf").
bool StartsWithNoCase(std::string_view text, std::string_view start);
bool EndsWithNoCase(std::string_view text, std::string_view ending);

}  // namespace tess::common
