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

}  // namespace tess::jobs
