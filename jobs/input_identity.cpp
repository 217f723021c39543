#include "jobs/input_identity.h"

#include "api/conv.h"

namespace tess::jobs {

namespace {

int PagesOf(int handle) {
    return handle > 0 ? ConvGetInfo(handle, CONV_INFO_TOTAL_PAGES, 0, 0, nullptr, nullptr) : 0;
}

}  // namespace

JobInputIdentity::JobInputIdentity(const std::string& path, int handle)
    : path_(path), identity_(platform::IdentityOfPath(path)), pages_before_(PagesOf(handle)) {}

bool JobInputIdentity::Unchanged() const {
    const std::optional<platform::FileIdentity> now = platform::IdentityOfPath(path_);
    // The change time too: a rewrite in place of the same size whose modification
    // time was put back (cp -p, rsync --inplace -t, touch -r) shows only there, as
    // no one can set it back. A new link or mode moves it as well, and fails an
    // input whose bytes stayed as they were, which is the lesser harm.
    return identity_ && now && *now == *identity_;
}

bool JobInputIdentity::RemoveNewPages(int handle, bool page_then_open) const {
    // A page open when the identity was taken was counted already.
    const int keep = page_then_open && pages_before_ > 0 ? pages_before_ - 1 : pages_before_;
    return handle > 0 && ConvRemovePagesAfter(handle, keep) == 1;
}

}  // namespace tess::jobs
