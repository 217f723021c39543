#pragma once
// The handler of every Conversion API entry point's guard (see
// platform/entry_guard.h): the entry point answers its failure result and the
// reason is kept as the API's last failure.
#include <string>

namespace tess::api {

// Why the last operation failed, where the API knows it: a reason from the engine,
// the image library or the plug-in, or what was thrown.
struct ConvFailure {
    // The file the cause is about when it is not the file the call was given: a
    // temporary file written on the way, the document's own file when writing it
    // failed while an image was added, an output of a split. Empty otherwise.
    std::string file;
    // The page of the call's file it happened on, from 1; 0 for none in particular.
    int page = 0;
    // What went wrong, in a few words ("damaged LZW data (libtiff: ...)").
    std::string cause;
};

// The last failure; program-wide, like the handle table; empty when nothing
// failed yet.
const ConvFailure& ConvLastFailureRecord();
// The last failure in one line, as ConvGetLastFailure gives it: "file: page N:
// cause", each part only when known.
std::string ConvLastFailure();
// Records a failure, or one known by its cause alone (nothing is thrown, even
// without memory). An empty cause clears the last failure.
void ConvRecordFailure(ConvFailure failure) noexcept;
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
