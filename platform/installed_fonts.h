#pragma once
// The installed fonts of the machine, through fontconfig: the files that best
// match a family name and a style, best first.
#include <string>
#include <vector>

namespace tess::platform {

struct InstalledFont {
    std::string file;
    // One of the font's family names is the name asked for (in any case); otherwise
    // it is a substitute fontconfig chose.
    bool named = false;
};

// The installed fonts for `family` with bold and italic as asked, in fontconfig's
// order of preference after its substitutions (so an unknown family still yields
// some installed font). Only faces at index 0 of their file are listed: a face
// inside a collection is not a font file of its own.
std::vector<InstalledFont> InstalledFontFiles(const std::string& family, bool bold, bool italic);

}  // namespace tess::platform
