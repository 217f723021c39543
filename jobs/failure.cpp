#include "jobs/failure.h"

#include "api/conv.h"

namespace tess::jobs {

common::Failure JobLastApiFailure() {
    return {.file = ConvGetLastFailureFile(),
            .page = ConvGetLastFailurePage(),
            .cause = ConvGetLastFailureCause(),
            .kind = ConvGetLastFailureKind() == CONV_FAILURE_OUTPUT ? common::FailureKind::kOutput
                                                                    : common::FailureKind::kInput};
}

common::Failure JobInputFailure(const std::string& path, const common::Failure& why) {
    if (!why.file.empty()) return {.file = path, .cause = common::FailureLine(why)};
    return {.file = path, .page = why.page, .cause = why.cause};
}

common::Failure JobWatermarkNotice(const std::string& watermark, const common::Failure& why) {
    if (!why.file.empty()) return why;
    return {.file = watermark, .cause = "image watermark left out: " + common::FailureLine(why)};
}

common::Failure JobSecurityNotAppliedNotice(const std::string& written) {
    return {.file = written,
            .cause = "password security not applied: a file appended to keeps its own security",
            .kind = common::FailureKind::kOutput};
}

}  // namespace tess::jobs
