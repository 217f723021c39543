#include "common/edition.h"

#include <string>

#include "common/lower.h"

// The build defines the edition and the extension lists (common/CMakeLists.txt).
#ifndef TESSALINE_EDITION
#define TESSALINE_EDITION "birch"
#endif

namespace tess::common {

std::string_view EditionKey() {
    return TESSALINE_EDITION;
}

std::string_view EditionExtensions(std::string_view edition_key) {
    if (edition_key == "alder") return TESSALINE_EXTENSIONS_ALDER;
    if (edition_key == "birch") return TESSALINE_EXTENSIONS_BIRCH;
    if (edition_key == "cedar") return TESSALINE_EXTENSIONS_CEDAR;
    return {};
}

bool MatchesExtensionList(std::string_view path, std::string_view extensions) {
    size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    // A name without an extension can never be an image of the edition: it
    // would only fail later in the conversion.
    if (dot == std::string_view::npos || dot + 1 == name.size()) return false;
    const std::string ext = Lower(name.substr(dot));
    // Each entry runs from one dot to the next.
    size_t start = extensions.find('.');
    while (start != std::string_view::npos) {
        size_t next = extensions.find('.', start + 1);
        if (extensions.substr(start, next - start) == ext) return true;
        start = next;
    }
    return false;
}

}  // namespace tess::common
