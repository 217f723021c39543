#pragma once
// A read position over a file's bytes held in memory, for the decoding libraries
// that take their input through callbacks (libpng, giflib, OpenJPEG). It never
// reads past the end, and remembers a read that asked for more than was left.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace tess::imaging {

class MemoryCursor {
  public:
    MemoryCursor() = default;
    // `data` must outlive the cursor.
    explicit MemoryCursor(const std::string& data)
        : data_(reinterpret_cast<const uint8_t*>(data.data())), size_(data.size()) {}

    size_t size() const { return size_; }
    size_t remaining() const { return size_ - at_; }
    // The byte at the position, or -1 at the end.
    int Peek() const { return at_ < size_ ? data_[at_] : -1; }
    // Whether a read asked for more bytes than were left.
    bool short_read() const { return short_read_; }

    // Copies up to `wanted` bytes to `out` and moves past them: the count copied,
    // fewer than wanted only at the end.
    size_t Read(void* out, size_t wanted) {
        const size_t n = std::min(wanted, remaining());
        if (n < wanted) short_read_ = true;
        if (n > 0) std::memcpy(out, data_ + at_, n);
        at_ += n;
        return n;
    }

    // Moves `bytes` on, or back when negative, stopping at either end: the distance
    // moved, negative going back.
    int64_t Skip(int64_t bytes) {
        if (bytes < 0) {
            const size_t back = static_cast<size_t>(
                std::min<uint64_t>(uint64_t{0} - static_cast<uint64_t>(bytes), at_));
            at_ -= back;
            return -static_cast<int64_t>(back);
        }
        const size_t on =
            static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(bytes), remaining()));
        at_ += on;
        return static_cast<int64_t>(on);
    }

    // Moves to `offset` from the start; false (the position kept) beyond the end.
    bool Seek(uint64_t offset) {
        if (offset > size_) return false;
        at_ = static_cast<size_t>(offset);
        return true;
    }

  private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t at_ = 0;
    bool short_read_ = false;
};

}  // namespace tess::imaging
