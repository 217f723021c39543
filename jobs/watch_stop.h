#pragma once
// The folder monitor's stop request: set by the user-interface thread, read by
// the worker before every file, and able to cut a pause short so a stop never
// waits out the rest of a second.
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace tess::jobs {

class WatchStopFlag {
  public:
    void Request();
    void Reset();
    bool requested() const { return stop_.load(); }
    // Waits one second, or less when a stop is requested meanwhile; true when
    // a stop has been requested.
    bool WaitOneSecond();

  private:
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
};

}  // namespace tess::jobs
