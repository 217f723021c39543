#pragma once
#include <cstdint>

namespace tess::platform {

struct LocalTime {
    int year = 1970, month = 1, day = 1;  // month 1-12
    int hour = 0, minute = 0, second = 0;
    int millisecond = 0;
    int utc_offset_minutes = 0;  // east of UTC positive, from the machine's time zone
};

LocalTime Now();

// `local` moved back to UTC by its utc_offset_minutes (the offset becomes 0),
// across days, months and years as needed.
LocalTime ToUtc(const LocalTime& local);

}  // namespace tess::platform
