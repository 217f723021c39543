#include "cli/outputs.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/failure.h"
#include "common/lower.h"
#include "jobs/path_parts.h"
#include "platform/paths.h"

namespace tess::cli {

namespace {

// Makes the folders on the way to `path`; otherwise "folder: why" goes to `why`.
bool MakeFolders(const std::string& path, std::string* why) {
    std::string blocked;
    if (platform::CreateParentFolders(path, &blocked)) return true;
    const int error = errno;
    if (why) {
        *why = common::FailureLine(
            {.file = blocked,
             .cause = error == ENOTDIR
                          ? std::string("exists and is not a folder")
                          : std::string("cannot create the folder: ") + std::strerror(error),
             .kind = common::FailureKind::kOutput});
    }
    return false;
}

}  // namespace

int CliCheckOutputPath(std::string& output_path, std::string* why) {
    if (output_path.empty()) return kCliOutputBesideInput;
    std::string path = platform::MakeAbsolute(output_path);
    if (path.empty()) {
        if (why)
            *why = output_path + ": the current folder cannot be read: " + std::strerror(errno);
        return kCliOutputInvalid;
    }
    output_path = path;
    if (common::EndsWithNoCase(path, ".pdf"))
        return MakeFolders(path, why) ? kCliOutputOnePdf : kCliOutputInvalid;
    if (path.back() != '/') path += '/';
    output_path = path;
    return MakeFolders(path, why) ? kCliOutputFolder : kCliOutputInvalid;
}

std::string CliOutputPathFor(const CliInput& input, int mode, const std::string& output_folder,
                             bool include_subfolders, bool mirror_tree) {
    jobs::JobPathParts in = jobs::JobSplitPath(input.path);
    std::string folder = in.folder;
    if (mode == kCliOutputFolder) {
        folder = output_folder;
        if (include_subfolders && mirror_tree && !input.root.empty() &&
            in.folder.compare(0, input.root.size(), input.root) == 0) {
            folder = output_folder + in.folder.substr(input.root.size());
        }
    }
    return folder + in.name + ".pdf";
}

}  // namespace tess::cli
