#pragma once
// The handler of every Conversion API entry point's guard (see
// platform/entry_guard.h): the entry point answers its failure result and the
// reason is kept as the API's last failure.
#include <string>

namespace tess::api {

// Why the last operation failed, where the API knows it: a reason from the engine,
// the image library or the plug-in, or what was thrown. Program-wide, like the
// handle table; empty when nothing failed yet.
std::string& ConvLastFailure();
// Records `reason` as the last failure (nothing is thrown, even without memory).
void ConvRecordFailure(const char* reason) noexcept;

}  // namespace tess::api

void ConvThrown() noexcept;
template <class T>
T ConvThrown(T failure) noexcept {
    ConvThrown();
    return failure;
}
