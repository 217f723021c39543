#include "cli/edition.h"

#include "common/edition.h"

namespace tess::cli {

std::string_view CliEditionKey() {
    return common::EditionKey();
}

std::string_view CliEditionExtensions(std::string_view edition_key) {
    return common::EditionExtensions(edition_key);
}

}  // namespace tess::cli
