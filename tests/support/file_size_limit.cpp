#include "support/file_size_limit.h"

#include <csignal>

namespace tess::test {

FileSizeLimit::FileSizeLimit(uint64_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    if (getrlimit(RLIMIT_FSIZE, &old_) != 0) return;
    rlimit low = old_;
    low.rlim_cur = static_cast<rlim_t>(bytes);
    ok_ = setrlimit(RLIMIT_FSIZE, &low) == 0;
}

FileSizeLimit::~FileSizeLimit() {
    if (ok_) setrlimit(RLIMIT_FSIZE, &old_);
}

}  // namespace tess::test
