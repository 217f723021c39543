#pragma once
// The jobs read the time only through a clock they are given, so tests can
// fix it: "[Time]" records, the daily log name and the date macros.
#include <functional>

#include "platform/local_time.h"

namespace tess::jobs {

// The local time with its offset from UTC.
using JobClock = std::function<platform::LocalTime()>;

// `clock` when it is set, else the machine's clock.
platform::LocalTime JobNow(const JobClock& clock);

}  // namespace tess::jobs
