#pragma once
// Starting the dialog program with the user's session: an XDG autostart entry,
// "$XDG_CONFIG_HOME/autostart/tessaline.desktop" ("$HOME/.config" when the
// variable is unset, empty or not absolute).
#include <string>

namespace tess::platform {

// Where the entry lives; empty when neither variable names a folder.
std::string AutostartEntryPath(const char* xdg_config_home, const char* home);
std::string AutostartEntryPath();

// One argument of an Exec line: as it stands when it holds no reserved
// character, else in double quotes with '"', '`', '$' and '\' escaped; '%' is
// doubled so it is never read as a field code.
std::string QuoteExecArgument(const std::string& argument);

// The whole entry for the program at `program_path`, with the string-value
// escapes of the format applied to the Exec value. Empty when the path is not
// valid UTF-8 (a desktop entry holds UTF-8 only) or holds a NUL.
std::string AutostartEntryText(const std::string& program_path);

// Writes the entry at `entry_path` (its folders created) under a temporary name
// and renames it into place, so a reader never sees half an entry. True when
// written.
bool WriteAutostartEntry(const std::string& entry_path, const std::string& program_path);

// Removes the entry; true when nothing is left there.
bool RemoveAutostartEntry(const std::string& entry_path);

}  // namespace tess::platform
