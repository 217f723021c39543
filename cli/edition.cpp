#include "cli/edition.h"

namespace tess::cli {

std::string CliExtensionWords(std::string_view extensions) {
    std::string words;
    for (char c : extensions) {
        if (c == '.' && !words.empty()) words += ' ';
        words += c;
    }
    return words;
}

}  // namespace tess::cli
