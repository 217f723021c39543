#include "engine/date_text.h"

#include <cstdlib>

using namespace tess::engine;

namespace {

void Append(std::string& out, int value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), '0');
    out += digits;
}

}  // namespace

namespace tess::engine {

std::string PdfDateText(const tess::platform::LocalTime& t) {
    std::string text = "D:";
    Append(text, t.year, 4);
    Append(text, t.month, 2);
    Append(text, t.day, 2);
    Append(text, t.hour, 2);
    Append(text, t.minute, 2);
    Append(text, t.second, 2);
    int offset = t.utc_offset_minutes;
    text += offset < 0 ? '-' : '+';
    offset = std::abs(offset);
    Append(text, offset / 60, 2);
    text += '\'';
    Append(text, offset % 60, 2);
    text += '\'';
    return text;
}

std::string PdfCurrentDateText() {
    return PdfDateText(tess::platform::Now());
}

}  // namespace tess::engine
