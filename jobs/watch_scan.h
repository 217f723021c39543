#pragma once
// Finding what lies in the watched folder, and telling which of those files are
// complete: a file is taken only when nobody has it open for writing (a scanner
// that pauses between pages keeps it open) and its size, modification and change
// times and identity (device and inode) did not change between two scans (a writer
// that closes and reopens it, or one that puts the modification time back).
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/failure.h"
#include "platform/file_identity.h"

namespace tess::jobs {

// The folders a pass leaves the sources in; never scanned.
inline constexpr std::string_view kConvertedFolder = "_converted";
inline constexpr std::string_view kFailedFolder = "_failed";

// The accepted regular files of `folder` (ending in '/') in name order, then,
// with `subfolders`, those of each subfolder depth first, "_converted" and
// "_failed" (any case) left out and links to folders not followed. With
// `make_result_folders` the two result folders are created in every folder
// scanned. Each folder that cannot be listed adds a failure to `unlisted`,
// when given: the folder and the system's reason ("/in/locked: Permission denied").
std::vector<std::string> ScanWatchedFolder(const std::string& folder, bool subfolders,
                                           std::string_view extensions, bool make_result_folders,
                                           std::vector<common::Failure>* unlisted = nullptr);

class WatchFileTracker {
  public:
    // Of the files found by a scan, those that look as they did at the previous
    // scan, that no process has open for writing and that are not held back
    // (below), in the order found. Files not found are forgotten.
    std::vector<std::string> TakeSettled(const std::vector<std::string>& found);
    // True when the last TakeSettled left out a file that may still be growing.
    bool has_unsettled() const { return !unsettled_.empty(); }
    // The files the last TakeSettled left out, in the order found.
    const std::vector<std::string>& unsettled() const { return unsettled_; }

    // A file that was converted but could not be deleted or moved away: it is
    // not taken again while it stays as it is now.
    void HoldBack(const std::string& path);

  private:
    // What each file looked like at the last scan, or when it was held back.
    std::map<std::string, platform::FileIdentity> seen_;
    std::map<std::string, platform::FileIdentity> held_;
    std::vector<std::string> unsettled_;
};

}  // namespace tess::jobs
