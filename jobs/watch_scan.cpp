#include "jobs/watch_scan.h"

#include <optional>

#include "common/edition.h"
#include "common/lower.h"
#include "platform/open_writers.h"
#include "platform/paths.h"

namespace tess::jobs {

namespace {

bool IsResultFolder(const std::string& name) {
    return common::EqualsNoCase(name, kConvertedFolder) ||
           common::EqualsNoCase(name, kFailedFolder);
}

void ScanOne(const std::string& folder, bool subfolders, std::string_view extensions,
             bool make_result_folders, std::vector<std::string>& out,
             std::vector<common::Failure>* unlisted) {
    if (make_result_folders) {
        platform::CreateParentFolders(folder + std::string(kConvertedFolder) + "/");
        platform::CreateParentFolders(folder + std::string(kFailedFolder) + "/");
    }
    std::vector<platform::FolderEntry> entries = platform::ListFolder(folder, unlisted);
    for (const auto& e : entries) {
        if (e.kind == platform::EntryKind::kRegularFile &&
            common::MatchesExtensionList(e.name, extensions))
            out.push_back(folder + e.name);
    }
    if (!subfolders) return;
    for (const auto& e : entries) {
        if (e.kind == platform::EntryKind::kFolder && !IsResultFolder(e.name))
            ScanOne(folder + e.name + "/", true, extensions, make_result_folders, out, unlisted);
    }
}

}  // namespace

std::vector<std::string> ScanWatchedFolder(const std::string& folder, bool subfolders,
                                           std::string_view extensions, bool make_result_folders,
                                           std::vector<common::Failure>* unlisted) {
    std::vector<std::string> out;
    if (folder.empty()) return out;
    std::string base = folder.back() == '/' ? folder : folder + "/";
    ScanOne(base, subfolders, extensions, make_result_folders, out, unlisted);
    return out;
}

std::vector<std::string> WatchFileTracker::TakeSettled(const std::vector<std::string>& found) {
    std::map<std::string, platform::FileIdentity> now;
    std::map<std::string, platform::FileIdentity> still_held;
    std::vector<std::string> settled;
    unsettled_.clear();
    for (const std::string& path : found) {
        const std::optional<platform::FileIdentity> found_now = platform::IdentityOfPath(path);
        if (!found_now) continue;
        const platform::FileIdentity& state = *found_now;
        now[path] = state;
        auto held = held_.find(path);
        if (held != held_.end() && held->second == state) {
            still_held[path] = state;
            continue;
        }
        auto before = seen_.find(path);
        if (before != seen_.end() && before->second == state &&
            platform::FileWriterState(path) != platform::WriterState::kWriting) {
            settled.push_back(path);
        } else {
            unsettled_.push_back(path);
        }
    }
    seen_ = std::move(now);
    held_ = std::move(still_held);
    return settled;
}

void WatchFileTracker::HoldBack(const std::string& path) {
    if (const std::optional<platform::FileIdentity> state = platform::IdentityOfPath(path))
        held_[path] = *state;
}

}  // namespace tess::jobs
