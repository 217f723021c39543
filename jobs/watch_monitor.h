#pragma once
// The folder monitor's loop: one pass, or passes again and again with a pause
// of whole seconds between them, until a stop is requested. The pause is at
// least one second: passes back to back would keep a processor busy scanning a
// folder where nothing happens.
#include <functional>

#include "jobs/watch_stop.h"

namespace tess::jobs {

struct WatchMonitorPlan {
    bool interval_mode = false;  // runsec
    int interval_seconds = 0;    // 0 or less (an empty or mistyped box) counts as 1
};

// Runs the passes; `pass` runs one. `pause` waits one second and answers true
// when a stop was requested (the stop flag's own wait when empty). True when a
// single pass ran to its end unstopped, so the after-conversion action is due.
bool RunWatchMonitor(const WatchMonitorPlan& plan, WatchStopFlag& stop,
                     const std::function<void()>& pass, const std::function<bool()>& pause = {});

}  // namespace tess::jobs
