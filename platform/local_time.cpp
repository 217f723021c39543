#include "platform/local_time.h"

#include <sys/time.h>

#include <ctime>

namespace tess::platform {

LocalTime Now() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    time_t secs = tv.tv_sec;
    tm t{};
    localtime_r(&secs, &t);
    LocalTime lt;
    lt.year = t.tm_year + 1900;
    lt.month = t.tm_mon + 1;
    lt.day = t.tm_mday;
    lt.hour = t.tm_hour;
    lt.minute = t.tm_min;
    lt.second = t.tm_sec;
    lt.millisecond = static_cast<int>(tv.tv_usec / 1000);
    lt.utc_offset_minutes = static_cast<int>(t.tm_gmtoff / 60);
    return lt;
}

}  // namespace tess::platform
