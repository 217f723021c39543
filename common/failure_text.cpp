#include "common/failure_text.h"

namespace tess::common {

std::string FailureLine(std::string_view file, int page, std::string_view cause) {
    if (cause.empty()) return {};
    std::string text;
    if (!file.empty()) text.append(file).append(": ");
    if (page > 0) text.append("page ").append(std::to_string(page)).append(": ");
    return text.append(cause);
}

}  // namespace tess::common
