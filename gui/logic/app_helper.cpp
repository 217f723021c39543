#include "gui/logic/app_helper.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/files.h"
#include "platform/paths.h"

namespace tess::gui {

std::string CAppHelper::ProgramFilePath(std::string_view name) {
    return platform::ProgramFolder() + std::string(name);
}

bool CAppHelper::CreateFolderPath(const std::string& path) {
    if (path.empty()) return true;
    return platform::CreateParentFolders(path);
}

int CAppHelper::CheckAccess(const std::string& path) {
    return !path.empty() && platform::PathExists(path) ? 0 : -1;
}

int CAppHelper::FileExists(const std::string& path) {
    return !path.empty() && platform::IsRegularFile(path) ? 1 : 0;
}

int CAppHelper::FolderExists(const std::string& path) {
    return !path.empty() && platform::IsDirectory(path) ? 1 : 0;
}

std::string CAppHelper::HomeFolder() {
    std::string home;
    if (const char* h = std::getenv("HOME"); h != nullptr && *h == '/') {
        home = h;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
        home = pw->pw_dir;
    }
    // An unknown home is the root; either way the folder ends with '/'.
    if (home.empty() || home.back() != '/') home.push_back('/');
    return home;
}

std::string CAppHelper::DefaultOutputFolder() {
    return HomeFolder() + "Kestrune/Tessaline Converter/";
}

}  // namespace tess::gui
