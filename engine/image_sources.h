#pragma once
// The data sources of image XObjects that the loaders share.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/image_table.h"

// Bytes held in memory (decoded samples), handed out in fixed chunks.
class PdfMemoryImageSource : public PdfImageSource {
  public:
    PdfMemoryImageSource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Next(std::vector<uint8_t>& chunk) override;

  private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// A file from `offset` to its end, in chunks.
class PdfFileImageSource : public PdfImageSource {
  public:
    PdfFileImageSource(std::FILE* file, int64_t offset) : file_(file), offset_(offset) {}
    bool Next(std::vector<uint8_t>& chunk) override;

  private:
    std::FILE* file_;
    int64_t offset_;
    bool started_ = false;
};

inline constexpr size_t kImageChunkSize = 65536;
