#pragma once
// Whether some process still has a file open for writing. Linux grants a read
// lease only on a file that nobody has open for writing, so asking for one (and
// giving it back at once) tells a file still being copied or scanned in from one
// that is complete, whichever process writes it.
#include <string>

namespace tess::platform {

enum class WriterState {
    kNone,     // nobody has the file open for writing
    kWriting,  // some process has it open for writing
    kUnknown,  // not a regular file of ours, or the file system grants no leases
};

WriterState FileWriterState(const std::string& path);

}  // namespace tess::platform
