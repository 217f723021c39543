#include "api/plugin_bridge.h"

#include "imaging/plugins.h"

namespace tess::api {

bool ConvConvertForPlacement(ConvDocument& doc, std::string& path,
                             tess::platform::TempFile& converted) {
    return ConvCviConvert(doc.cvi, path, converted) == 1;
}

int ConvPluginToTiff(const std::string& source, const std::string& destination) {
    return ConvPluginConvertToTiff(source, destination);
}

}  // namespace tess::api
