#pragma once
// File-system helpers every page of the dialog program uses. Existence is judged
// with stat/lstat: nothing is opened and the current folder is never changed.
#include <string>
#include <string_view>

namespace tess::gui {

class CAppHelper {
  public:
    // The program folder (with its trailing '/') followed by `name`.
    static std::string ProgramFilePath(std::string_view name);

    // Creates every folder along `path` that is followed by a '/': "/a/b/" creates
    // /a and /a/b, "/a/b" only /a. True when that chain exists afterwards.
    static bool CreateFolderPath(const std::string& path);

    // 0 when anything is at `path` (a file, a folder, a FIFO, a dangling link),
    // -1 when nothing is: the test for a name that may be taken by a new output.
    static int CheckAccess(const std::string& path);

    // 1 when `path` names a regular file (readable or not), else 0.
    static int FileExists(const std::string& path);

    // 1 when `path` names a folder, else 0.
    static int FolderExists(const std::string& path);

    // The user's home folder with a trailing '/', where the first file and
    // folder dialogs open.
    static std::string HomeFolder();

    // "$HOME/Kestrune/Tessaline Converter/": where outputs go by default.
    static std::string DefaultOutputFolder();
};

}  // namespace tess::gui
