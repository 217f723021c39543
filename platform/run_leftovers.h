#pragma once
// What a run ended outright (SIGKILL, a crash, a power cut) leaves behind, and how
// later runs clear it away: its private temporary folder ("tessaline-XXXXXX"
// under $TMPDIR) and, where the file system has no unnamed files, the hidden
// ".tessaline-XXXXXX" of a PDF it was writing.
//
// A run holds an exclusive lock (flock) on each of them for as long as it
// works in them. The kernel drops the lock when the process ends, however it
// ends, so a later run of the same user that can take the lock knows that no
// live run holds the folder or file, and removes it. Another user's folders
// and files are never touched.
#include <string>
#include <string_view>

namespace tess::platform {

// Makes a new private temporary folder for this run under `base`, named
// "tessaline-" and six letters or digits, and holds it (HoldTempFolderForThisRun).
// It is made marked (mode 1700: its sticky bit, inert on a private folder, tells
// that it is a run's), so that whenever a run is killed, what it leaves is a
// marked folder, which a later run removes. Its path, or empty with errno set.
std::string MakeTempFolderForThisRun(const std::string& base);

// Makes `folder`, one of this run's temporary folders, its own: locked through a
// descriptor kept open until the process ends, and marked when it is not yet.
// False when it lost its name before the lock was taken: another run, clearing
// leftovers in that instant, found it marked and held by no one, and removed it.
// The caller makes another.
bool HoldTempFolderForThisRun(const std::string& folder);

// Removes the private temporary folders under `base` that this user's ended
// runs left: named "tessaline-" and six letters or digits, marked, and held by
// no live run.
void RemoveTempFoldersOfEndedRunsIn(const std::string& base);

// Locks the descriptor of a file this run writes (hidden, or unnamed and
// `named` false), for as long as it stays open. False when the hidden file lost
// its name before the lock was taken: another run, clearing leftovers in that
// instant, found it held by no one and removed it. The caller makes another.
bool HoldFileForThisRun(int fd, bool named);

// Removes the hidden ".tessaline-" files of this user in `folder` that no live
// run holds.
void RemoveHiddenFilesOfEndedRuns(const std::string& folder);

// The names these leftovers have: `prefix` followed by six letters or digits.
bool IsLeftoverName(std::string_view name, std::string_view prefix);
// A new such name, its six letters and digits drawn at random.
std::string NewLeftoverName(std::string_view prefix);

}  // namespace tess::platform
