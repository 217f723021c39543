#include "jobs/path_parts.h"

namespace tess::jobs {

JobPathParts JobSplitPath(const std::string& path) {
    JobPathParts p;
    size_t slash = path.rfind('/');
    p.folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = file.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        p.name = file;
    } else {
        p.name = file.substr(0, dot);
        p.extension = file.substr(dot);
    }
    return p;
}

}  // namespace tess::jobs
