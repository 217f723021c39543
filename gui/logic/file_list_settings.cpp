#include "gui/logic/file_list_settings.h"

#include "gui/logic/app_helper.h"
#include "gui/logic/settings_file.h"

namespace tess::gui {

OutputPaths LoadOutputSettings() {
    OutputPaths out;
    out.mode = SettingsReadInt("outMode", 0);
    if (out.mode < 0 || out.mode > 2) out.mode = 0;
    std::string folder = CAppHelper::DefaultOutputFolder();
    CAppHelper::CreateFolderPath(folder);
    out.path0 = SettingsReadText("outPath0", "");
    if (out.path0.empty()) out.path0 = folder + "MyPDF.pdf";
    out.path1 = SettingsReadText("outPath1", "");
    out.path1 = out.path1.empty() ? folder : WithTrailingSlash(out.path1);
    out.path2 = SettingsReadText("outPath2", "");
    out.path2 = out.path2.empty() ? folder : WithTrailingSlash(out.path2);
    return out;
}

void SaveOutputSettings(const OutputPaths& out) {
    SettingsWriteInt("outMode", out.mode);
    SettingsWritePath("outPath0", out.path0);
    SettingsWritePath("outPath1", out.path1);
    SettingsWritePath("outPath2", out.path2);
}

}  // namespace tess::gui
