#pragma once
// The Conversion API keeps program-wide tables (handles, the bound plug-in) and
// serves one thread at a time. Every call the dialog program makes into it, from
// the user-interface thread or a job's worker, holds this one lock for that call
// only, never for a whole job, so a stop request or a second job is never locked
// out for longer than one call.
#include <mutex>
#include <utility>

namespace tess::gui {

std::mutex& ConversionApiMutex();

template <class Call>
auto WithConversionApi(Call&& call) {
    std::lock_guard<std::mutex> lock(ConversionApiMutex());
    return std::forward<Call>(call)();
}

}  // namespace tess::gui
