#pragma once
// Whether two paths name one file. Letter case tells names apart here, and one file
// may go by several names (hard links, symbolic links, "." and ".." on the way): a
// file that exists is known by its device and inode, and a name that no file has
// yet (an output still to be written) by its absolute path, with the links of the
// folders that exist on its way resolved and its letters as they are.
#include <compare>
#include <cstdint>
#include <string>

namespace tess::platform {

struct FileKey {
    uint64_t device = 0;
    uint64_t inode = 0;
    std::string path;  // only where no file is there
    auto operator<=>(const FileKey&) const = default;
};

// The absolute form of `path`: the links of what exists resolved, the rest
// normalised; letters as they are.
std::string ResolvedPath(const std::string& path);

// What names the file at `path` (links followed): its device and inode where it
// exists, else its resolved path.
FileKey KeyOfPath(const std::string& path);

bool SameFile(const std::string& a, const std::string& b);

}  // namespace tess::platform
