#include "cli/inputs.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "cli/edition.h"
#include "common/edition.h"
#include "platform/paths.h"

namespace tess::cli {

namespace {

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

int CliMatchesInputFilter(std::string_view path, std::string_view extensions) {
    // The dialog program's folder scans and drops use the same rule.
    return common::MatchesExtensionList(path, extensions) ? 1 : 0;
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
                   std::vector<CliInput>& out, std::vector<common::Failure>* unlisted) {
    std::string base = WithSlash(folder);
    AddAcceptedFiles(base, platform::ListFolder(base, unlisted), root, extensions, out);
}

void CliScanFolderTree(const std::string& folder, const std::string& root,
                       std::string_view extensions, std::vector<CliInput>& out,
                       std::vector<common::Failure>* unlisted) {
    // One listing serves both steps, so a file cannot be seen as both kinds.
    std::string base = WithSlash(folder);
    auto entries = platform::ListFolder(base, unlisted);
    AddAcceptedFiles(base, entries, root, extensions, out);
    for (const auto& entry : entries) {
        if (entry.kind == platform::EntryKind::kFolder)
            CliScanFolderTree(base + entry.name, root, extensions, out, unlisted);
    }
}

void CliExpandInput(const std::string& value, bool include_subfolders, std::string_view extensions,
                    std::vector<CliInput>& out, std::vector<common::Failure>* refused) {
    std::string path = platform::MakeAbsolute(value);
    if (path.empty()) return;
    auto refuse = [&](const std::string& why) {
        if (refused) refused->push_back({.file = path, .cause = why});
    };
    // The named path itself may be a link: the user chose it explicitly.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        refuse(std::strerror(errno));
        return;
    }
    if (S_ISREG(st.st_mode)) {
        if (CliMatchesInputFilter(path, extensions))
            out.push_back({path, ""});
        else
            refuse("not a file this edition takes (accepted: " + CliExtensionWords(extensions) +
                   ")");
    } else if (!S_ISDIR(st.st_mode)) {
        refuse("not a regular file or folder");
    } else {
        std::string root = WithSlash(path);
        const size_t before = out.size();
        // Each folder that could not be listed is an input left out, with its
        // reason; whatever it holds stays unknown.
        std::vector<common::Failure> unlisted;
        if (include_subfolders) {
            CliScanFolderTree(root, root, extensions, out, &unlisted);
        } else {
            CliScanFolder(root, root, extensions, out, &unlisted);
        }
        if (refused) refused->insert(refused->end(), unlisted.begin(), unlisted.end());
        // A folder named that gives nothing is told of, as a file left out is.
        if (out.size() == before && unlisted.empty())
            refuse(std::string(include_subfolders ? "neither it nor its subfolders hold a file"
                                                  : "holds no file") +
                   " this edition takes (accepted: " + CliExtensionWords(extensions) + ")");
    }
}

}  // namespace tess::cli
