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
    // Not the change time: a new link or mode says nothing about the bytes.
    return identity_ && now && now->device == identity_->device && now->inode == identity_->inode &&
           now->size == identity_->size && now->modifiedNs == identity_->modifiedNs;
}

bool JobInputIdentity::RemoveNewPages(int handle) const {
    return handle > 0 && ConvRemovePagesAfter(handle, pages_before_) == 1;
}

}  // namespace tess::jobs
