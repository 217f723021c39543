#pragma once
// The installed fonts of the machine, through fontconfig: the files that best
// match a family name and a style, best first.
#include <string>
#include <vector>

namespace tess::platform {

// Files of the installed fonts for `family` with bold and italic as asked, in
// fontconfig's order of preference after its substitutions (so an unknown family
// still yields some installed font). Only faces at index 0 of their file are
// listed: a face inside a collection is not a font file of its own.
std::vector<std::string> InstalledFontFiles(const std::string& family, bool bold, bool italic);

}  // namespace tess::platform
