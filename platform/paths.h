#pragma once
// Path and folder helpers over POSIX calls: absolute paths, folder creation,
// sorted folder listings that never follow a link to a folder, and appends.
#include <cstddef>
#include <string>
#include <vector>

#include "common/failure.h"

namespace tess::platform {

// `path` made absolute against the current folder (no normalisation, no link
// resolution); empty when the current folder cannot be read.
std::string MakeAbsolute(const std::string& path);

// The folder part of `path`, up to and with its last '/'; "." when it has none.
std::string FolderOf(const std::string& path);

// Creates every folder on the way to `path`'s last '/' (the part after it is not
// created). True when the whole chain exists as folders afterwards; otherwise
// errno says why (ENOTDIR where something other than a folder stands in the way)
// and `blocked`, when given, names the folder that could not be made.
bool CreateParentFolders(const std::string& path, std::string* blocked = nullptr);

// The full path of the running program file; empty when unknown.
std::string ProgramFile();

// The folder of the running program, with a trailing '/'; empty when unknown.
std::string ProgramFolder();

// A data file of the programs, such as "help.html": the one beside the program,
// else the one in the installed data folder; empty when neither exists.
std::string FindProgramDataFile(const std::string& name);

// True when the current user may create files in `folder`.
bool IsWritableFolder(const std::string& folder);

// The folder of the programs' logs: the program's folder when it is writable, else
// $XDG_STATE_HOME/tessaline/ (~/.local/state/tessaline/ when that is not set or not
// absolute). Empty when neither can be named. Always ends in '/'.
std::string LogFolder(const std::string& program_folder, bool program_folder_writable,
                      const char* xdg_state_home, const char* home);
// The same for the running program and its environment.
std::string ProgramLogFolder();

enum class EntryKind { kRegularFile, kFolder, kOther };

struct FolderEntry {
    std::string name;
    // Links are judged by their target, except that a link to a folder is kOther:
    // folder walks must not follow them (loops, escapes from the tree).
    EntryKind kind = EntryKind::kOther;
};

// The entries of `folder` other than "." and "..", sorted by name byte by byte,
// so the order never depends on the file system. What can be listed is returned;
// when the folder cannot be opened or read whole, or an entry in it cannot be
// looked at (a folder that may be read but not searched), a failure naming the
// folder without its trailing '/' and the system's words for why is appended to
// `failures` when given ("/in/locked: Permission denied" in one line).
std::vector<FolderEntry> ListFolder(const std::string& folder,
                                    std::vector<common::Failure>* failures = nullptr);

// Appends `bytes` to `path` in one write, creating the file (0666 less umask) when
// missing. False when it cannot be opened or not every byte was written, with the
// system's error in errno (0 when the path is not a regular file).
bool AppendToFile(const std::string& path, const std::string& bytes);
// The same with async-signal-safe calls only, for the termination clean-up.
bool AppendBytesToFile(const char* path, const char* bytes, size_t size);

}  // namespace tess::platform
