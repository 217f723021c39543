#include "jobs/page_builder.h"

namespace tess::jobs {

JobPageBuilder::JobPageBuilder(const ConvertSettings& settings, JobClock clock)
    : settings_(settings), clock_(std::move(clock)) {}

void JobPageBuilder::StartDocument(int handle) {
    handle_ = handle;
    page_counter_ = 0;
    cell_counter_ = 0;
    page_open_ = false;
}

JobFrameResult JobPageBuilder::BuildFrame(const std::string& path, int frame, int frame_count) {
    last_error_ = "not built yet";
    return {};
}

void JobPageBuilder::FinishPage() {
    page_open_ = false;
    cell_counter_ = 0;
}

}  // namespace tess::jobs
