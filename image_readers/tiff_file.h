#pragma once
// The one way this program opens libtiff handles: every handle gets its own error
// and warning handlers and one memory ceiling, so that no reader changes
// process-wide libtiff state and the reason a file was refused stays with it.
#include <tiffio.h>

#include <cstdint>
#include <memory>
#include <string>

#include "image_readers/tiff_open.h"

namespace tess::image_readers {

// No single libtiff allocation may exceed this; hostile headers ask for more. A
// page the decoders accept (at most 2^27 pixels of 16-bit RGBA in one strip) fits.
inline constexpr int64_t kTiffMaxSingleAlloc = int64_t{1} << 30;

struct TiffOptionsDeleter {
    void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};
using TiffOptionsPtr = std::unique_ptr<TIFFOpenOptions, TiffOptionsDeleter>;

// What a handle is opened for: its error messages are kept for a person differently.
enum class TiffUse {
    kRead,   // a plain cause in front of libtiff's words (see tiff_reasons.h)
    kWrite,  // libtiff's words as they are
};

// Open options with the memory ceiling; libtiff's error messages go to `*errors`
// (the last one kept), warnings are dropped but for those of JPEG data that ends
// early or is damaged, which libtiff's JPEG decoder only warns of while it makes up
// the rest of the picture: the first of them goes to `*damage`, when given, as a
// read failure. `errors` and `damage` must outlive every handle opened with the
// options. nullptr when libtiff cannot allocate them.
TiffOptionsPtr MakeTiffOpenOptions(std::string* errors, TiffUse use = TiffUse::kRead,
                                   std::string* damage = nullptr);

class TiffFile {
  public:
    // nullptr when the file is missing, is not a TIFF file or has no page `page`
    // (0-based), which is current on the handle returned. `why`, when given, then
    // says which: the system's reason, libtiff's message or that the page is missing.
    static std::unique_ptr<TiffFile> Open(const std::string& path, int page = 0,
                                          std::string* why = nullptr);
    ~TiffFile();
    TiffFile(const TiffFile&) = delete;
    TiffFile& operator=(const TiffFile&) = delete;

    TIFF* get() const { return tif_; }
    int64_t file_size() const { return file_size_; }
    // The last message libtiff reported on this handle (errors only).
    const std::string& last_error() const { return last_error_; }
    // Why the pixels decoded since ForgetDamage are not the file's picture (JPEG
    // data that ends early or is damaged, see MakeTiffOpenOptions); empty when they are.
    const std::string& damage() const { return damage_; }
    void ForgetDamage() { damage_.clear(); }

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

    std::string path_;
    TIFF* tif_ = nullptr;
    int64_t file_size_ = 0;
    std::shared_ptr<const TiffDirectoryIndex> index_;
    int base_ = 0;  // the page opened as the handle's first directory
    std::string last_error_;
    std::string damage_;
};

}  // namespace tess::image_readers
