#pragma once
// A read-only libtiff handle with its own error and warning handlers and a memory
// ceiling, so that nothing this engine reads changes process-wide libtiff state
// (the image library uses libtiff in the same process).
#include <tiffio.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/images/tiff_open.h"

namespace tess::engine {

// No single libtiff allocation may exceed this; hostile headers ask for more.
inline constexpr int64_t kTiffMaxSingleAlloc = int64_t{512} << 20;

class TiffFile {
  public:
    // nullptr when the file is missing, is not a TIFF file or has no page `page`
    // (0-based), which is current on the handle returned.
    static std::unique_ptr<TiffFile> Open(const std::string& path, int page = 0);
    ~TiffFile();
    TiffFile(const TiffFile&) = delete;
    TiffFile& operator=(const TiffFile&) = delete;

    TIFF* get() const { return tif_; }
    int64_t file_size() const { return file_size_; }
    // The last message libtiff reported on this handle (errors only).
    const std::string& last_error() const { return last_error_; }

    // Makes directory `index` (0-based) current; false when there is no such page.
    // Indexed pages cost one directory read, wherever they are in the file (a jump
    // other than to the next page opens the file again at the page).
    bool SelectPage(int index);
    // Number of pages that can be selected, from the first up to the first one that
    // cannot (at most 65535).
    int CountPages();
    const TiffDirectoryIndex& index() const { return *index_; }

  private:
    TiffFile() = default;
    // Opens the file at `page` in place of the current handle; false (the current
    // handle kept) when that fails.
    bool OpenAt(int page);
    static int OnError(TIFF*, void* self, const char* module, const char* fmt, va_list ap);
    static int OnWarning(TIFF*, void* self, const char* module, const char* fmt, va_list ap);

    std::string path_;
    TIFF* tif_ = nullptr;
    int64_t file_size_ = 0;
    std::shared_ptr<const TiffDirectoryIndex> index_;
    int base_ = 0;  // the page opened as the handle's first directory
    std::string last_error_;
};

}  // namespace tess::engine
