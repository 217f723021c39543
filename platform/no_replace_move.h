#pragma once
// Moving a file to a new name without ever replacing what is already there.
#include <string>

namespace tess::platform {

enum class MoveResult {
    kMoved,
    kTargetExists,  // something is at the target: nothing was changed
    kFailed,        // the source is missing or the move was refused
};

// Renames `from` to `to` in one step that fails when `to` exists (renameat2 with
// RENAME_NOREPLACE; on a file system without it, a hard link followed by the
// removal of the old name).
MoveResult MoveWithoutReplace(const std::string& from, const std::string& to);

}  // namespace tess::platform
