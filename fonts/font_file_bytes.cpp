#include "fonts/font_file_bytes.h"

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
