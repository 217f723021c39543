#pragma once
// The bytes of a source file for the copier: the whole file in memory when it is at
// most 10 MiB, else one window at a time, each at least as long as the largest
// stream the reader saw and grown for any object longer than that.
#include <cstdint>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/copier_scan.h"

struct PdfDocument;

inline constexpr int64_t kPdfCopierWholeFileLimit = 0xA00000;
inline constexpr int64_t kPdfCopierWindowSlack = 10240;

class PdfCopierSource {
  public:
    // Reads the whole file, or sets the window size for a larger one. False when the
    // file cannot be read.
    bool Open(PdfDocument* source);
    // The whole text of object (number, generation) and its walk. False when the
    // object is missing, free, of another generation or unreadable. The text stays
    // valid until the next call.
    bool Load(int32_t number, int32_t generation, std::string_view* text, PdfObjectWalk* walk);
    // Walks a page text held elsewhere (the reader keeps them) the same way.
    bool WalkPage(std::string_view text, int32_t number, int32_t generation, PdfObjectWalk* walk);
    // Walks another whole object text held elsewhere (the catalog).
    bool WalkText(std::string_view text, int32_t number, int32_t generation, PdfObjectWalk* walk);
    // Whether `number` is the object of one of the source's pages.
    bool IsPage(int32_t number) const { return pages_.count(number) != 0; }
    bool windowed() const { return windowed_; }
    size_t window_size() const { return windowSize_; }

  private:
    bool Fill(int64_t offset, size_t size);
    int64_t StreamLength(int32_t number, int32_t generation);

    PdfDocument* source_ = nullptr;
    // Object numbers of every page, made once for every output the source feeds.
    std::unordered_set<int32_t> pages_;
    int64_t fileLength_ = 0;
    bool windowed_ = false;
    size_t windowSize_ = 0;
    std::vector<char> bytes_;
    int64_t start_ = 0;  // file offset of bytes_[0]
    size_t length_ = 0;  // valid bytes
};
