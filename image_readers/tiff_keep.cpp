#include "image_readers/tiff_keep.h"

#include <mutex>
#include <utility>

namespace tess::image_readers {

namespace {

struct Keep {
    std::mutex lock;  // worker threads of the dialog program may convert at once
    std::string path;
    std::unique_ptr<TiffFile> file;
    int64_t opens = 0;
};

Keep& TheKeep() {
    static Keep keep;
    return keep;
}

// The kept handle when it is the handle of `path` (taken out of the keep).
std::unique_ptr<TiffFile> TakeKept(const std::string& path) {
    Keep& keep = TheKeep();
    std::lock_guard<std::mutex> hold(keep.lock);
    if (!keep.file || keep.path != path) return nullptr;
    return std::move(keep.file);
}

}  // namespace

void TiffFileReturn::operator()(TiffFile* file) const {
    std::unique_ptr<TiffFile> owned(file);
    if (!owned || !keep || !owned->index().settled) return;
    Keep& k = TheKeep();
    std::unique_ptr<TiffFile> previous;  // closed outside the lock
    std::lock_guard<std::mutex> hold(k.lock);
    previous = std::move(k.file);
    k.path = path;
    k.file = std::move(owned);
}

BorrowedTiffFile BorrowTiffFile(const std::string& path, int page, std::string* why) {
    if (std::unique_ptr<TiffFile> kept = TakeKept(path)) {
        // A rewritten or replaced file shows in its identity; the kept handle then
        // reads a file that is no longer there.
        const std::optional<platform::FileIdentity> now = platform::IdentityOfPath(path);
        if (now && *now == kept->index().identity && kept->SelectPage(page))
            return BorrowedTiffFile(kept.release(), TiffFileReturn{path});
    }
    {
        Keep& keep = TheKeep();
        std::lock_guard<std::mutex> hold(keep.lock);
        ++keep.opens;
    }
    return BorrowedTiffFile(TiffFile::Open(path, page, why).release(), TiffFileReturn{path});
}

int64_t TiffKeepOpenCount() {
    Keep& keep = TheKeep();
    std::lock_guard<std::mutex> hold(keep.lock);
    return keep.opens;
}

}  // namespace tess::image_readers
