#pragma once
// The standard-14 fonts by their numeric codes (100 Times-Roman ... 500 ZapfDingbats).
#include <string>

namespace tess::api {

// The font's name for a code; false for any other code.
bool ConvFontNameFromCode(int code, std::string& name);
// The code of a standard-14 name (letter case ignored), 0 for another name.
int ConvFontCodeFromName(const std::string& name);

}  // namespace tess::api
