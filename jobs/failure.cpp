#include "jobs/failure.h"

#include "api/conv.h"
#include "common/failure_text.h"
#include "jobs/output_document.h"

namespace tess::jobs {

JobFailure JobLastApiFailure() {
    return {ConvGetLastFailureFile(), ConvGetLastFailurePage(), ConvGetLastFailureCause()};
}

bool JobIsOutputFailure(const JobFailure& f, const JobOutputDocument& out) {
    return !f.file.empty() && out.Writes(f.file);
}

std::string JobFailureText(const JobFailure& f, const JobOutputDocument* out) {
    if (f.empty()) return {};
    if (out && JobIsOutputFailure(f, *out)) return out->final_path() + ": " + f.cause;
    return common::FailureLine(f.file, f.page, f.cause);
}

std::string JobWatermarkNotice(const std::string& watermark, const JobFailure& f) {
    const std::string text = JobFailureText(f);
    return f.file.empty() ? watermark + ": image watermark left out: " + text : text;
}

std::string JobSecurityNotAppliedNotice(const std::string& written) {
    return written + ": password security not applied: a file appended to keeps its own security";
}

}  // namespace tess::jobs
