#include "api/split_merge_output.h"

namespace tess::api {

ConvOutputFile::ConvOutputFile(std::string path) : path_(std::move(path)) {
    // Beside the output, so that naming it stays within one file system.
    const size_t slash = path_.rfind('/');
    file_.Create(slash == std::string::npos ? std::string(".") : path_.substr(0, slash + 1));
}

bool ConvOutputFile::Commit() {
    if (file_.write_path().empty()) return false;
    if (file_.NameReplacing(path_)) return true;
    file_.Discard();
    return false;
}

}  // namespace tess::api
