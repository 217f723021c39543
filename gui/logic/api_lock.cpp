#include "gui/logic/api_lock.h"

#include <cstdint>

#include "api/conv.h"

namespace tess::gui {

std::mutex& ConversionApiMutex() {
    static std::mutex mutex;
    return mutex;
}

bool QueryImagePixelSize(const std::string& path, ImagePixelSize& size) {
    // The query writes its outputs only when it could read the file: start them
    // at 0 so that a failed read is never taken for a size.
    int width = 0, height = 0;
    {
        ConvApiLock lock;
        ConvGetInfo(1, CONV_INFO_IMAGE_SIZE, reinterpret_cast<intptr_t>(&width),
                    reinterpret_cast<intptr_t>(&height), const_cast<char*>(path.c_str()), nullptr);
    }
    if (width <= 0 || height <= 0) return false;
    size = {width, height};
    return true;
}

}  // namespace tess::gui
