#include "common/lower.h"

namespace tess::common {

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool EndsWithNoCase(std::string_view text, std::string_view ending) {
    return text.size() >= ending.size() &&
           Lower(text.substr(text.size() - ending.size())) == Lower(ending);
}

}  // namespace tess::common
