#pragma once
// PDF date texts ("D:YYYYMMDDHHmmSS+HH'mm'") with the machine's real UTC offset.
#include <string>

#include "platform/local_time.h"

namespace tess::engine {

std::string PdfDateText(const tess::platform::LocalTime& time);
std::string PdfCurrentDateText();

}  // namespace tess::engine
