#include "cli/outputs.h"

#include <sys/stat.h>

#include <cstdio>

#include "cli/text.h"
#include "jobs/output_document.h"
#include "platform/paths.h"

namespace tess::cli {

namespace {

bool EndsWithPdf(const std::string& path) {
    return path.size() >= 4 && CliLower(path.substr(path.size() - 4)) == ".pdf";
}

// Splits "/dir/name.ext" at the last '/' and the last dot of the name.
struct PathParts {
    std::string folder;  // with its trailing '/'
    std::string name;
    std::string extension;  // with its dot, or empty
};

PathParts Split(const std::string& path) {
    PathParts p;
    size_t slash = path.rfind('/');
    p.folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = file.rfind('.');
    // A name that is only an extension (".tif") keeps it as its name.
    if (dot == std::string::npos || dot == 0) {
        p.name = file;
    } else {
        p.name = file.substr(0, dot);
        p.extension = file.substr(dot);
    }
    return p;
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
    PathParts in = Split(input.path);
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

std::string CliNumberedName(const std::string& path, int number) {
    return jobs::JobNumberedName(path, number);
}

}  // namespace tess::cli
