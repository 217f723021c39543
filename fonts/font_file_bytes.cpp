#include "fonts/font_file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

using namespace tess::engine;

namespace tess::engine {

tess::platform::CFile PdfOpenRegularFile(const char* path, std::string* why) {
    auto refuse = [why](const char* reason) -> tess::platform::CFile {
        if (why != nullptr) *why = reason;
        return nullptr;
    };
    if (path == nullptr) return refuse("no file named");
    // Not blocking: opening a FIFO must not wait for a writer before it is refused.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return refuse(std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool folder = S_ISDIR(st.st_mode);
        ::close(fd);
        return refuse(folder ? "a folder, not a file" : "not a regular file");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    tess::platform::CFile file(::fdopen(fd, "rb"));
    if (!file) {
        const int error = errno;
        ::close(fd);
        return refuse(std::strerror(error));
    }
    return file;
}

bool PdfReadFontFileBytes(std::FILE* file, int64_t limit, std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (file == nullptr) return false;
    std::vector<uint8_t> chunk(65536);
    size_t n;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), file)) > 0) {
        if (static_cast<int64_t>(bytes.size() + n) > limit) return false;
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<long>(n));
    }
    return std::ferror(file) == 0;
}

}  // namespace tess::engine
