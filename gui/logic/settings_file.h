#pragma once
// The dialog program's settings file: section "Settings" of "Settings.ini", read
// and written key by key through the INI layer. One program-wide path, set once
// by the main window before any page reads.
#include <string>
#include <string_view>

namespace tess::gui {

inline constexpr std::string_view kSettingsSection = "Settings";
inline constexpr std::string_view kSettingsFileName = "Settings.ini";

// Where the file lives: in the program folder when the user may write there,
// else "$XDG_CONFIG_HOME/tessaline/Settings.ini" ("$HOME/.config" when unset).
// Empty arguments are read from the environment and the running program.
std::string ChooseSettingsPath(const std::string& program_folder, const std::string& config_home,
                               const std::string& home);
std::string ChooseSettingsPath();

void SetSettingsPath(const std::string& path);
const std::string& SettingsPath();

int SettingsReadInt(std::string_view key, int default_value);
std::string SettingsReadText(std::string_view key, std::string_view default_value);
bool SettingsWriteInt(std::string_view key, int value);
// Texts longer than the file keeps are read back cut; that is fine for a
// watermark or a title.
bool SettingsWriteText(std::string_view key, std::string_view value);
// A path that would come back cut names another file or folder, so a path longer
// than the file keeps is refused and the previous value stays.
bool SettingsWritePath(std::string_view key, std::string_view path);

}  // namespace tess::gui
