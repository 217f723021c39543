#include "platform/same_file.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace tess::platform {

std::string ResolvedPath(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(path), ec);
    if (ec) p = fs::path(path);
    fs::path resolved = fs::weakly_canonical(p, ec);
    if (ec) resolved = p.lexically_normal();
    return resolved.string();
}

FileKey KeyOfPath(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), {}};
    return {0, 0, ResolvedPath(path)};
}

bool SameFile(const std::string& a, const std::string& b) {
    return KeyOfPath(a) == KeyOfPath(b);
}

}  // namespace tess::platform
