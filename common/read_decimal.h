#pragma once
// Decimal numbers read from texts whatever the process's locale.

namespace tess::common {

// std::strtod as it reads under the "C" locale: the decimal point is '.', where
// a program that takes its locale from the desktop (the dialog program does) may
// have made it ','. The same result, end and errno as std::strtod.
double ReadDecimal(const char* text, char** end);

}  // namespace tess::common
