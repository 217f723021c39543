#include "engine/image_sources.h"

#include <algorithm>

bool PdfMemoryImageSource::Next(std::vector<uint8_t>& chunk) {
    if (at_ >= size_) return false;
    const size_t n = std::min(kImageChunkSize, size_ - at_);
    chunk.assign(data_ + at_, data_ + at_ + n);
    at_ += n;
    return true;
}

bool PdfFileImageSource::Next(std::vector<uint8_t>& chunk) {
    if (!started_) {
        started_ = true;
        if (std::fseek(file_, static_cast<long>(offset_), SEEK_SET) != 0) return false;
    }
    chunk.resize(kImageChunkSize);
    const size_t n = std::fread(chunk.data(), 1, chunk.size(), file_);
    chunk.resize(n);
    return n > 0;
}
