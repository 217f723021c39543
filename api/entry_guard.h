#pragma once
// The handler of every Conversion API entry point's guard (see
// platform/entry_guard.h): the entry point answers its failure result and the
// reason is kept as the API's last failure.
#include <string>

#include "common/failure.h"

namespace tess::api {

// Why the last operation failed, where the API knows it: a reason from the engine,
// the image library or the plug-in, or what was thrown. Its file is the one the
// cause is about when that is not the file the call was given (a temporary file
// written on the way, the document's own file when writing it failed while an
// image was added, an output of a split); its kind is kOutput when a file the
// API writes is at fault. Program-wide, like the handle table; empty when nothing
// failed yet.
const common::Failure& ConvLastFailureRecord();
// The last failure in one line, as ConvGetLastFailure gives it: "file: page N:
// cause", each part only when known.
std::string ConvLastFailure();
// Records a failure, or one known by its cause alone (nothing is thrown, even
// without memory). An empty cause clears the last failure.
void ConvRecordFailure(common::Failure failure) noexcept;
void ConvRecordFailure(const char* cause) noexcept;
// Records `cause` and answers `result`: a refusal in one statement.
inline int ConvRefused(const char* cause, int result = 0) noexcept {
    ConvRecordFailure(cause);
    return result;
}

}  // namespace tess::api

void ConvThrown() noexcept;
template <class T>
T ConvThrown(T failure) noexcept {
    ConvThrown();
    return failure;
}
