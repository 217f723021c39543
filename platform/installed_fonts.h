#pragma once
// The installed fonts of the machine, through fontconfig: the files that best
// match a family name and a style, best first.
#include <string>
#include <vector>

namespace tess::platform {

struct InstalledFont {
    std::string file;
    int index = 0;  // the face's index in its file (a collection holds several)
    // One of the font's family names is the name asked for (in any case); otherwise
    // it is a substitute fontconfig chose.
    bool named = false;
};

// The installed fonts for `family` with bold and italic as asked, in fontconfig's
// order of preference after its substitutions (so an unknown family still yields
// some installed font). The named instances of variable fonts, which are the
// default outlines under other settings, are not listed.
std::vector<InstalledFont> InstalledFontFiles(const std::string& family, bool bold, bool italic);

}  // namespace tess::platform
