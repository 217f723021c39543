#include "common/failure.h"

namespace tess::common {

std::string FailureLine(const Failure& failure) {
    if (failure.cause.empty()) return {};
    std::string text;
    if (!failure.file.empty()) text.append(failure.file).append(": ");
    if (failure.page > 0) text.append("page ").append(std::to_string(failure.page)).append(": ");
    return text.append(failure.cause);
}

}  // namespace tess::common
