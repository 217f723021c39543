#include "jobs/watch_monitor.h"

#include <algorithm>

namespace tess::jobs {

bool RunWatchMonitor(const WatchMonitorPlan& plan, WatchStopFlag& stop,
                     const std::function<void()>& pass, const std::function<bool()>& pause) {
    auto wait = [&] { return pause ? pause() : stop.WaitOneSecond(); };
    if (!plan.interval_mode) {
        pass();
        return !stop.requested();
    }
    const int seconds = std::max(plan.interval_seconds, 1);
    for (;;) {
        if (stop.requested()) return false;
        pass();
        for (int i = 0; i < seconds; ++i) {
            if (stop.requested() || wait()) return false;
        }
    }
}

}  // namespace tess::jobs
