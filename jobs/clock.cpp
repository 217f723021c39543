#include "jobs/clock.h"

namespace tess::jobs {

platform::LocalTime JobNow(const JobClock& clock) {
    return clock ? clock() : platform::Now();
}

}  // namespace tess::jobs
