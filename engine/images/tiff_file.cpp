#include "engine/images/tiff_file.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <utility>

#include "platform/files.h"

namespace tess::engine {

namespace {

struct OptionsDeleter {
    void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};

}  // namespace

int TiffFile::OnError(TIFF*, void* self, const char*, const char* fmt, va_list ap) {
    char text[512];
    std::vsnprintf(text, sizeof text, fmt, ap);
    static_cast<TiffFile*>(self)->last_error_ = text;
    return 1;  // handled: libtiff must not fall back to its global handler
}

int TiffFile::OnWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

std::unique_ptr<TiffFile> TiffFile::Open(const std::string& path, int page) {
    int64_t size = platform::RegularFileSize(path);
    if (size <= 0) return nullptr;
    std::unique_ptr<TiffFile> file(new TiffFile());
    file->file_size_ = size;
    file->path_ = path;
    if (!file->OpenAt(page)) return nullptr;
    return file;
}

bool TiffFile::OpenAt(int page) {
    std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
    if (!options) return false;
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), &TiffFile::OnError, this);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), &TiffFile::OnWarning, this);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kTiffMaxSingleAlloc);
    OpenedTiff opened = OpenTiffDirectory(path_, page, options.get());
    if (!opened.tif) return false;
    if (tif_) TIFFClose(tif_);
    tif_ = opened.tif;
    index_ = std::move(opened.index);
    base_ = opened.base;
    return true;
}

TiffFile::~TiffFile() {
    if (tif_) TIFFClose(tif_);
}

bool TiffFile::SelectPage(int index) {
    const std::vector<uint64_t>& readable = index_->readable;
    if (index >= 0 && index < static_cast<int>(readable.size())) {
        const uint64_t current = TIFFCurrentDirOffset(tif_);
        const bool near = current == readable[static_cast<size_t>(index)] ||
                          (index > 0 && current == readable[static_cast<size_t>(index) - 1]);
        if (!near) return OpenAt(index);
    }
    return SelectTiffDirectory(tif_, *index_, index, base_);
}

int TiffFile::CountPages() {
    // Only the run of directories readable one after another counts, so the count
    // names pages that can be opened.
    return std::min(static_cast<int>(index_->readable.size()), 65535);
}

}  // namespace tess::engine
