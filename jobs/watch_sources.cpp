#include "jobs/watch_sources.h"

#include "jobs/output_document.h"
#include "jobs/path_parts.h"
#include "jobs/watch_scan.h"
#include "platform/files.h"
#include "platform/no_replace_move.h"
#include "platform/paths.h"

namespace tess::jobs {

namespace {

// Enough tries for any folder a person keeps; a folder that holds this many
// copies of one name is not worth filling further.
constexpr int kMaxNumberedNames = 99999;

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

bool MoveInto(const std::string& source, std::string_view result_folder) {
    std::string folder = JobSplitPath(source).folder + std::string(result_folder) + "/";
    if (!platform::CreateParentFolders(folder)) return false;
    std::string name = source.substr(JobSplitPath(source).folder.size());
    std::string target = folder + name;
    for (int n = 0; n <= kMaxNumberedNames; ++n) {
        std::string candidate = n == 0 ? target : JobNumberedName(target, n, JobNumberStyle::kNew);
        switch (platform::MoveWithoutReplace(source, candidate)) {
            case platform::MoveResult::kMoved:
                return true;
            case platform::MoveResult::kFailed:
                return false;
            case platform::MoveResult::kTargetExists:
                break;
        }
    }
    return false;
}

}  // namespace

std::string WatchPerImageFolder(const std::string& file, const std::string& watched_folder,
                                const std::string& output_folder, bool keep_subfolders) {
    std::string out = WithSlash(output_folder);
    if (!keep_subfolders) return out;
    std::string folder = JobSplitPath(file).folder;
    std::string watched = WithSlash(watched_folder);
    if (watched.empty() || folder.compare(0, watched.size(), watched) != 0) return out;
    return out + folder.substr(watched.size());
}

SourceFate WatchSourceFate(bool succeeded, bool delete_on_success, bool interval_mode) {
    if (succeeded) {
        if (delete_on_success) return SourceFate::kDelete;
        return interval_mode ? SourceFate::kToConverted : SourceFate::kKeep;
    }
    return interval_mode ? SourceFate::kToFailed : SourceFate::kKeep;
}

bool WatchDisposeSource(const std::string& source, SourceFate fate) {
    switch (fate) {
        case SourceFate::kKeep:
            return true;
        case SourceFate::kDelete:
            return platform::RemoveFile(source);
        case SourceFate::kToConverted:
            return MoveInto(source, kConvertedFolder);
        case SourceFate::kToFailed:
            return MoveInto(source, kFailedFolder);
    }
    return false;
}

}  // namespace tess::jobs
