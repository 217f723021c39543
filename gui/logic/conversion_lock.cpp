#include "gui/logic/conversion_lock.h"

namespace tess::gui {

std::mutex& ConversionApiMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace tess::gui
