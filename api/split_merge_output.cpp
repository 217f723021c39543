#include "api/split_merge_output.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace tess::api {

ConvOutputFile::ConvOutputFile(std::string path) : path_(std::move(path)) {
    // A short fixed temporary name: one made from the output's own name could pass
    // the file-name limit. Beside the output, so the rename stays in one file system.
    const size_t slash = path_.rfind('/');
    std::string name =
        path_.substr(0, slash == std::string::npos ? 0 : slash + 1) + ".tessaline-XXXXXX";
    tess::platform::CleanupHold hold;
    int fd = ::mkstemp(name.data());
    if (fd < 0) return;
    removeTemp_ = tess::platform::ScopedCleanup::RemoveFile(name);
    // mkstemp makes 0600; an output gets the usual mode.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    temp_ = name;
}

ConvOutputFile::~ConvOutputFile() {
    tess::platform::CleanupHold hold;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    removeTemp_.Dismiss();
}

bool ConvOutputFile::Commit() {
    if (temp_.empty()) return false;
    tess::platform::CleanupHold hold;
    if (std::rename(temp_.c_str(), path_.c_str()) != 0) return false;
    temp_.clear();
    removeTemp_.Dismiss();
    return true;
}

}  // namespace tess::api
