#include "common/read_decimal.h"

#include <locale.h>
#include <stdlib.h>

namespace tess::common {

double ReadDecimal(const char* text, char** end) {
    // Made once and never freed: it serves every thread for the whole run.
    static const locale_t c_locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (c_locale == static_cast<locale_t>(0)) return ::strtod(text, end);
    return ::strtod_l(text, end, c_locale);
}

}  // namespace tess::common
