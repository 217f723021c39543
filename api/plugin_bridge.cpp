#include "api/plugin_bridge.h"

#include "platform/files.h"

namespace tess::api {

void ConvertedFile::Remove() {
    if (path_.empty()) return;
    tess::platform::RemoveFile(path_);
    path_.clear();
}

bool ConvConvertForPlacement(const std::string& source, ConvertedFile& converted) {
    (void)source;
    (void)converted;
    return false;
}

int ConvPluginToTiff(const std::string& source, const std::string& destination) {
    (void)source;
    (void)destination;
    return -1;
}

}  // namespace tess::api
