#pragma once
// While a FileSizeLimit lives, no file this process writes grows past its size:
// a write beyond it fails with EFBIG (SIGXFSZ is ignored), as a full disk fails a
// write with ENOSPC.
#include <sys/resource.h>

#include <cstdint>

namespace tess::test {

class FileSizeLimit {
  public:
    explicit FileSizeLimit(uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    // False when the limit could not be set.
    bool ok() const { return ok_; }

  private:
    rlimit old_{};
    bool ok_ = false;
};

}  // namespace tess::test
