#include "gui/logic/file_list_scan.h"

#include "common/edition.h"
#include "common/lower.h"
#include "gui/logic/file_list.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace tess::gui {

namespace {

void ScanInto(const std::string& folder, std::string_view filter, std::string_view extensions,
              bool subfolders, std::vector<std::string>& out,
              std::vector<common::Failure>* unlisted) {
    // One listing serves both steps, so an entry cannot count as both kinds.
    std::string base = WithTrailingSlash(folder);
    auto entries = platform::ListFolder(base, unlisted);
    for (const auto& entry : entries) {
        if (entry.kind == platform::EntryKind::kRegularFile &&
            FolderFilterAccepts(entry.name, filter, extensions))
            out.push_back(base + entry.name);
    }
    if (!subfolders) return;
    for (const auto& entry : entries) {
        if (entry.kind == platform::EntryKind::kFolder)
            ScanInto(base + entry.name, filter, extensions, true, out, unlisted);
    }
}

}  // namespace

std::string FolderFilterForIndex(int index) {
    switch (index) {
        case 0:
            return "allsupport";
        case 1:
            return ".tif";
        case 2:
            return ".bmp";
        default:
            return {};
    }
}

bool FolderFilterAccepts(std::string_view path, std::string_view filter,
                         std::string_view extensions) {
    if (common::Lower(filter) == "allsupport")
        return common::MatchesExtensionList(path, extensions);
    std::string wanted = common::Lower(filter);
    if (wanted == ".tiff") wanted = ".tif";
    if (wanted == ".jpeg") wanted = ".jpg";
    // The one extension the filter names, with its alias where it has one.
    std::string accepted = wanted;
    if (wanted == ".tif") accepted += ".tiff";
    if (wanted == ".jpg") accepted += ".jpeg";
    return wanted.size() > 1 && wanted[0] == '.' && common::MatchesExtensionList(path, accepted);
}

std::vector<std::string> ScanFolderForImages(const std::string& folder, std::string_view filter,
                                             std::string_view extensions, bool subfolders,
                                             std::vector<common::Failure>* unlisted) {
    std::vector<std::string> out;
    if (!folder.empty()) ScanInto(folder, filter, extensions, subfolders, out, unlisted);
    return out;
}

std::vector<std::string> AcceptDroppedFiles(const std::vector<std::string>& paths,
                                            std::string_view extensions) {
    std::vector<std::string> out;
    for (const std::string& p : paths) {
        if (platform::IsRegularFile(p) && common::MatchesExtensionList(p, extensions))
            out.push_back(p);
    }
    return out;
}

}  // namespace tess::gui
