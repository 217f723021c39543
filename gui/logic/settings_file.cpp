#include "gui/logic/settings_file.h"

#include <cstdlib>

#include "platform/ini_file.h"
#include "platform/paths.h"

namespace tess::gui {

namespace {

std::string& PathStore() {
    static std::string path;
    return path;
}

std::string EnvOr(const char* name, const std::string& given) {
    if (!given.empty()) return given;
    const char* v = std::getenv(name);
    return v != nullptr ? v : "";
}

}  // namespace

std::string ChooseSettingsPath(const std::string& program_folder, const std::string& config_home,
                               const std::string& home) {
    std::string folder = program_folder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    if (!folder.empty() && platform::IsWritableFolder(folder))
        return folder + std::string(kSettingsFileName);
    std::string config = config_home;
    if (config.empty() || config[0] != '/') config = home.empty() ? "" : home + "/.config";
    if (config.empty()) config = "/tmp";
    std::string path = config + "/tessaline/" + std::string(kSettingsFileName);
    platform::CreateParentFolders(path);
    return path;
}

std::string ChooseSettingsPath() {
    return ChooseSettingsPath(platform::ProgramFolder(), EnvOr("XDG_CONFIG_HOME", ""),
                              EnvOr("HOME", ""));
}

void SetSettingsPath(const std::string& path) {
    PathStore() = path;
}

const std::string& SettingsPath() {
    return PathStore();
}

int SettingsReadInt(std::string_view key, int default_value) {
    return platform::IniReadInt(SettingsPath(), kSettingsSection, key, default_value);
}

std::string SettingsReadText(std::string_view key, std::string_view default_value) {
    return platform::IniReadText(SettingsPath(), kSettingsSection, key, default_value);
}

bool SettingsWriteInt(std::string_view key, int value) {
    return platform::IniWriteInt(SettingsPath(), kSettingsSection, key, value);
}

bool SettingsWriteText(std::string_view key, std::string_view value) {
    return platform::IniWriteText(SettingsPath(), kSettingsSection, key, value);
}

bool SettingsWritePath(std::string_view key, std::string_view path) {
    if (path.size() > platform::kIniTextLimit) return false;
    return SettingsWriteText(key, path);
}

}  // namespace tess::gui
