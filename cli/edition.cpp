#include "cli/edition.h"

#include "common/edition.h"

namespace tess::cli {

std::string_view CliEditionKey() {
    return common::EditionKey();
}

std::string_view CliEditionExtensions(std::string_view edition_key) {
    return common::EditionExtensions(edition_key);
}

std::string CliExtensionWords(std::string_view extensions) {
    std::string words;
    for (char c : extensions) {
        if (c == '.' && !words.empty()) words += ' ';
        words += c;
    }
    return words;
}

}  // namespace tess::cli
