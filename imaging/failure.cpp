// The image library's last failure reason. It lives apart from the loaders so that
// the codec module, which is built from the same buffer code, keeps a reason of its
// own that the library takes over after each call into it (codec_module.cpp). The
// text of a size refused is here too, for the readers on both sides.
#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "imaging/codecs.h"
#include "imaging/image_library.h"

namespace tess::imaging {

namespace {

std::string& FailureText() {
    static std::string text;
    return text;
}

std::string& FailureFile() {
    static std::string file;
    return file;
}

}  // namespace

const std::string& LastImageFailure() {
    return FailureText();
}

const std::string& LastImageFailureFile() {
    return FailureFile();
}

bool detail::Failed(const std::string& reason) noexcept {
    try {
        FailureFile().clear();
        FailureText() = reason;
    } catch (const std::bad_alloc&) {
        FailureText().clear();
    }
    return false;
}

bool detail::FailedWriting(const std::string& path, const char* what, int error) noexcept {
    try {
        FailureText() = std::string(what) + ": " + std::strerror(error != 0 ? error : EIO);
        FailureFile() = path;
    } catch (const std::bad_alloc&) {
        FailureText().clear();
        FailureFile().clear();
    }
    return false;
}

std::string detail::SizeOutOfRange(uint64_t width, uint64_t height) {
    std::string text = "image size out of range: " + std::to_string(width) + " x " +
                       std::to_string(height) + " pixels";
    if (width == 0 || height == 0) return text;
    if (width > 0x7FFFFFFF || height > 0x7FFFFFFF) return text + ", a side above 2147483647";
    return text + ", more than the " + std::to_string(kMaxPixels) + " that can be decoded";
}

void detail::ClearFailure() noexcept {
    FailureText().clear();
    FailureFile().clear();
}

}  // namespace tess::imaging
