#include "cli/outputs.h"

#include <sys/stat.h>

#include <cstdio>

#include "cli/text.h"
#include "jobs/path_parts.h"
#include "platform/paths.h"

namespace tess::cli {

namespace {

bool EndsWithPdf(const std::string& path) {
    return path.size() >= 4 && CliLower(path.substr(path.size() - 4)) == ".pdf";
}

}  // namespace

int CliCheckOutputPath(std::string& output_path) {
    if (output_path.empty()) return kCliOutputBesideInput;
    std::string path = platform::MakeAbsolute(output_path);
    if (path.empty()) return kCliOutputInvalid;
    output_path = path;
    if (EndsWithPdf(path)) {
        return platform::CreateParentFolders(path) ? kCliOutputOnePdf : kCliOutputInvalid;
    }
    if (path.back() != '/') path += '/';
    output_path = path;
    return platform::CreateParentFolders(path) ? kCliOutputFolder : kCliOutputInvalid;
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
