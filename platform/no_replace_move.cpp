#include "platform/no_replace_move.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

namespace tess::platform {

MoveResult MoveWithoutReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return MoveResult::kMoved;
    if (errno == EEXIST) return MoveResult::kTargetExists;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return MoveResult::kFailed;
    // The file system cannot rename without replacing: link() never replaces
    // either, and the old name goes only once the new one is in place.
    if (link(from.c_str(), to.c_str()) != 0)
        return errno == EEXIST ? MoveResult::kTargetExists : MoveResult::kFailed;
    if (unlink(from.c_str()) != 0) {
        unlink(to.c_str());
        return MoveResult::kFailed;
    }
    return MoveResult::kMoved;
}

}  // namespace tess::platform
