// The image library's last failure reason. It lives apart from the loaders so that
// the codec module, which is built from the same buffer code, keeps a reason of its
// own that the library takes over after each call into it (codec_module.cpp).
#include <new>

#include "imaging/codecs.h"
#include "imaging/image_library.h"

namespace tess::imaging {

namespace {

std::string& FailureText() {
    static std::string text;
    return text;
}

}  // namespace

const std::string& LastImageFailure() {
    return FailureText();
}

bool detail::Failed(const std::string& reason) noexcept {
    try {
        FailureText() = reason;
    } catch (const std::bad_alloc&) {
        FailureText().clear();
    }
    return false;
}

void detail::ClearFailure() noexcept {
    FailureText().clear();
}

}  // namespace tess::imaging
