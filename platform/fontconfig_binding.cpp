// fontconfig, bound on the first font lookup (see lazy_library.h): the functions
// installed_fonts.cpp calls. Without the library every lookup finds no font.
#include <fontconfig/fontconfig.h>

#include "platform/lazy_library.h"

#ifndef TESSALINE_FONTCONFIG_SONAME
#define TESSALINE_FONTCONFIG_SONAME "libfontconfig.so.1"
#endif

namespace {
tess::platform::LazyLibrary fontconfig(TESSALINE_FONTCONFIG_SONAME);
}  // namespace

LAZY_FORWARD(fontconfig, FcConfig*, FcInitLoadConfigAndFonts, (), ())
LAZY_FORWARD(fontconfig, void, FcConfigDestroy, (FcConfig * config), (config))
LAZY_FORWARD(fontconfig, FcPattern*, FcPatternCreate, (), ())
LAZY_FORWARD(fontconfig, void, FcPatternDestroy, (FcPattern * p), (p))
LAZY_FORWARD(fontconfig, FcBool, FcPatternAddString,
             (FcPattern * p, const char* object, const FcChar8* s), (p, object, s))
LAZY_FORWARD(fontconfig, FcBool, FcPatternAddInteger, (FcPattern * p, const char* object, int i),
             (p, object, i))
LAZY_FORWARD(fontconfig, FcBool, FcConfigSubstitute,
             (FcConfig * config, FcPattern* p, FcMatchKind kind), (config, p, kind))
LAZY_FORWARD(fontconfig, void, FcDefaultSubstitute, (FcPattern * pattern), (pattern))
LAZY_FORWARD(fontconfig, FcFontSet*, FcFontSort,
             (FcConfig * config, FcPattern* p, FcBool trim, FcCharSet** csp, FcResult* result),
             (config, p, trim, csp, result))
LAZY_FORWARD(fontconfig, void, FcFontSetDestroy, (FcFontSet * s), (s))
LAZY_FORWARD_OR(fontconfig, FcResult, FcPatternGetString,
                (const FcPattern* p, const char* object, int n, FcChar8** s), (p, object, n, s),
                FcResultNoMatch)
LAZY_FORWARD_OR(fontconfig, FcResult, FcPatternGetInteger,
                (const FcPattern* p, const char* object, int n, int* i), (p, object, n, i),
                FcResultNoMatch)
