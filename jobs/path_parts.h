#pragma once
// The parts of a file path that output names and bookmarks are made of.
#include <string>

namespace tess::jobs {

struct JobPathParts {
    std::string folder;     // up to and with the last '/', or empty
    std::string name;       // the file name without its extension
    std::string extension;  // from the last dot of the file name, or empty
};

// Splits "/dir/name.ext" at the last '/' and the last dot of the file name. A
// file name that is only an extension (".tif") keeps it as its name.
JobPathParts JobSplitPath(const std::string& path);

}  // namespace tess::jobs
