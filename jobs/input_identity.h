#pragma once
// An input read page by page must be one file from its first page to its last: a
// file renamed over or rewritten in the meantime would mix pages of two files into
// one PDF. The input's identity (device, inode, size, modification and change
// times) is taken before it is opened and checked once its last page is written; an
// input that changed fails, and the pages it gave are taken back out of the
// document.
#include <optional>
#include <string>

#include "platform/file_identity.h"

namespace tess::jobs {

// The reason an input fails when it changed while it was read.
inline constexpr char kJobInputChanged[] = "The file changed while it was read";

class JobInputIdentity {
  public:
    // Takes the identity of `path` now, and how many pages document `handle` has
    // (0 for none yet: a document opened later starts empty).
    JobInputIdentity(const std::string& path, int handle);

    // True when the file at the path is still the one it was; otherwise its
    // caller tells the input's failure as kJobInputChanged.
    bool Unchanged() const;

    // Takes back every page that document `handle` got since the identity was
    // taken (an open page is ended first), and with `page_then_open` the page that
    // was open then too; true when it could.
    bool RemoveNewPages(int handle, bool page_then_open = false) const;

  private:
    std::string path_;
    std::optional<platform::FileIdentity> identity_;
    int pages_before_ = 0;
};

}  // namespace tess::jobs
