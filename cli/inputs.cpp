#include "cli/inputs.h"

#include <sys/stat.h>

#include "cli/text.h"
#include "platform/paths.h"

namespace tess::cli {

namespace {

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

int CliMatchesInputFilter(std::string_view path, std::string_view extensions) {
    size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    // A name without an extension, or ending in a dot, can never be an image of
    // the edition: it would only fail later in the conversion.
    if (dot == std::string_view::npos || dot + 1 == name.size()) return 0;
    std::string ext = CliLower(name.substr(dot));
    // The list is ".tif.tiff.bmp": each entry runs from one dot to the next, and
    // only a whole entry counts (".ti" is not ".tif").
    size_t start = extensions.find('.');
    while (start != std::string_view::npos) {
        size_t next = extensions.find('.', start + 1);
        std::string_view entry = extensions.substr(start, next - start);
        if (entry == ext) return 1;
        start = next;
    }
    return 0;
}

namespace {

void AddAcceptedFiles(const std::string& base, const std::vector<platform::FolderEntry>& entries,
                      const std::string& root, std::string_view extensions,
                      std::vector<CliInput>& out) {
    for (const auto& entry : entries) {
        if (entry.kind != platform::EntryKind::kRegularFile) continue;
        if (!CliMatchesInputFilter(entry.name, extensions)) continue;
        out.push_back({base + entry.name, root});
    }
}

}  // namespace

void CliScanFolder(const std::string& folder, const std::string& root, std::string_view extensions,
                   std::vector<CliInput>& out) {
    std::string base = WithSlash(folder);
    AddAcceptedFiles(base, platform::ListFolder(base), root, extensions, out);
}

void CliScanFolderTree(const std::string& folder, const std::string& root,
                       std::string_view extensions, std::vector<CliInput>& out) {
    // One listing serves both steps, so a file cannot be seen as both kinds.
    std::string base = WithSlash(folder);
    auto entries = platform::ListFolder(base);
    AddAcceptedFiles(base, entries, root, extensions, out);
    for (const auto& entry : entries) {
        if (entry.kind == platform::EntryKind::kFolder)
            CliScanFolderTree(base + entry.name, root, extensions, out);
    }
}

void CliExpandInput(const std::string& value, bool include_subfolders, std::string_view extensions,
                    std::vector<CliInput>& out) {
    std::string path = platform::MakeAbsolute(value);
    if (path.empty()) return;
    // The named path itself may be a link: the user chose it explicitly.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return;
    if (S_ISREG(st.st_mode)) {
        if (CliMatchesInputFilter(path, extensions)) out.push_back({path, ""});
    } else if (S_ISDIR(st.st_mode)) {
        std::string root = WithSlash(path);
        if (include_subfolders) {
            CliScanFolderTree(root, root, extensions, out);
        } else {
            CliScanFolder(root, root, extensions, out);
        }
    }
}

}  // namespace tess::cli
