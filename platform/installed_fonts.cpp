// Installed fonts through fontconfig: a pattern of family, weight and slant goes
// through fontconfig's own substitutions, and its sorted list of candidates gives
// the files, each marked whether it has the family asked for, so that the caller
// can tell that family from fontconfig's substitutes.
#include "platform/installed_fonts.h"

#include <fontconfig/fontconfig.h>

#include <memory>

#include "common/lower.h"

namespace tess::platform {

namespace {

struct ConfigFree {
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
struct PatternFree {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetFree {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

// A face name is a family name, in any of the languages the font gives it.
bool HasName(FcPattern* font, const std::string& name) {
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &value) == FcResultMatch; ++i)
        if (value != nullptr && common::EqualsNoCase(reinterpret_cast<const char*>(value), name))
            return true;
    return false;
}

}  // namespace

std::vector<InstalledFont> InstalledFontFiles(const std::string& family, bool bold, bool italic) {
    std::vector<InstalledFont> files;
    // A configuration of our own, released after the lookup, so that nothing of
    // fontconfig's stays alive between lookups.
    std::unique_ptr<FcConfig, ConfigFree> config(FcInitLoadConfigAndFonts());
    if (!config) return files;
    std::unique_ptr<FcPattern, PatternFree> pattern(FcPatternCreate());
    if (!pattern) return files;
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    if (bold) FcPatternAddInteger(pattern.get(), FC_WEIGHT, FC_WEIGHT_BOLD);
    if (italic) FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ITALIC);
    FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcFontSet, FontSetFree> set(
        FcFontSort(config.get(), pattern.get(), FcFalse, nullptr, &result));
    if (!set) return files;
    for (int i = 0; i < set->nfont; ++i) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file)
            continue;
        // The high 16 bits of the index number a named instance, the low ones the face.
        if (FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index) != FcResultMatch) index = 0;
        if (index < 0 || (index >> 16) != 0) continue;
        files.push_back(
            {reinterpret_cast<const char*>(file), index, HasName(set->fonts[i], family)});
    }
    return files;
}

}  // namespace tess::platform
