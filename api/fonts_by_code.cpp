#include "api/fonts_by_code.h"

#include "common/lower.h"

namespace tess::api {

namespace {

struct FontCode {
    int code;
    const char* name;
};

constexpr FontCode kFonts[] = {
    {100, "Times-Roman"},
    {101, "Times-Bold"},
    {102, "Times-Italic"},
    {103, "Times-BoldItalic"},
    {200, "Courier"},
    {201, "Courier-Bold"},
    {202, "Courier-Oblique"},
    {203, "Courier-BoldOblique"},
    {300, "Helvetica"},
    {301, "Helvetica-Bold"},
    {302, "Helvetica-Oblique"},
    {303, "Helvetica-BoldOblique"},
    {400, "Symbol"},
    {500, "ZapfDingbats"},
};

}  // namespace

bool ConvFontNameFromCode(int code, std::string& name) {
    for (const FontCode& f : kFonts) {
        if (f.code == code) {
            name = f.name;
            return true;
        }
    }
    return false;
}

int ConvFontCodeFromName(const std::string& name) {
    for (const FontCode& f : kFonts)
        if (tess::common::EqualsNoCase(f.name, name)) return f.code;
    return 0;
}

}  // namespace tess::api
