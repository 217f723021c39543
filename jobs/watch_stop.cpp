#include "jobs/watch_stop.h"

#include <chrono>

namespace tess::jobs {

void WatchStopFlag::Request() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_.store(true);
    }
    wake_.notify_all();
}

void WatchStopFlag::Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_.store(false);
}

bool WatchStopFlag::WaitOneSecond() {
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait_for(lock, std::chrono::seconds(1), [this] { return stop_.load(); });
    return stop_.load();
}

}  // namespace tess::jobs
