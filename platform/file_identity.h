#pragma once
// What tells one version of a file from another: its device, inode, size and times,
// as stat(2) gives them. What was read from a file (a TIFF's directory index, its
// format, a converted copy) is reused only while all of it is unchanged: a rewrite in
// place changes the size or the times, a replaced file the inode.
#include <cstdint>
#include <optional>
#include <string>

namespace tess::platform {

struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the regular file at `path` (links followed), or of the file open
// as `fd`; nothing for any other kind of file or when it cannot be examined.
std::optional<FileIdentity> IdentityOfPath(const std::string& path);
std::optional<FileIdentity> IdentityOfDescriptor(int fd);

// A file changed within this long before it was read may change again without its
// times moving (file times advance by clock ticks): what was read from it then serves
// the reading that took it and is not kept.
inline constexpr int64_t kSettledNs = 200'000'000;

// Whether the file's times lay well before now, so that any later change shows in
// them: only then may what was read from the file be reused while it is unchanged.
bool IdentitySettled(const FileIdentity& id);

}  // namespace tess::platform
