#include "platform/local_time.h"

#include <sys/time.h>

#include <ctime>

namespace tess::platform {

namespace {

LocalTime FromTm(const tm& t, int millisecond, int utc_offset_minutes) {
    LocalTime lt;
    lt.year = t.tm_year + 1900;
    lt.month = t.tm_mon + 1;
    lt.day = t.tm_mday;
    lt.hour = t.tm_hour;
    lt.minute = t.tm_min;
    lt.second = t.tm_sec;
    lt.millisecond = millisecond;
    lt.utc_offset_minutes = utc_offset_minutes;
    return lt;
}

}  // namespace

LocalTime Now() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    time_t secs = tv.tv_sec;
    tm t{};
    localtime_r(&secs, &t);
    return FromTm(t, static_cast<int>(tv.tv_usec / 1000), static_cast<int>(t.tm_gmtoff / 60));
}

LocalTime ToUtc(const LocalTime& local) {
    tm t{};
    t.tm_year = local.year - 1900;
    t.tm_mon = local.month - 1;
    t.tm_mday = local.day;
    t.tm_hour = local.hour;
    // timegm reads the fields as UTC and normalises them, so taking the offset
    // off the minutes moves across days, months and years.
    t.tm_min = local.minute - local.utc_offset_minutes;
    t.tm_sec = local.second;
    time_t secs = timegm(&t);
    tm out{};
    gmtime_r(&secs, &out);
    return FromTm(out, local.millisecond, 0);
}

}  // namespace tess::platform
