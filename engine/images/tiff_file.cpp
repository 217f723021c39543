#include "engine/images/tiff_file.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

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

std::unique_ptr<TiffFile> TiffFile::Open(const std::string& path) {
    int64_t size = platform::RegularFileSize(path);
    if (size <= 0) return nullptr;
    std::unique_ptr<TiffFile> file(new TiffFile());
    file->file_size_ = size;
    std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
    if (!options) return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), &TiffFile::OnError, file.get());
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), &TiffFile::OnWarning, file.get());
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kTiffMaxSingleAlloc);
    // "m": no memory mapping, so a file truncated under us gives read errors, not SIGBUS.
    file->tif_ = TIFFOpenExt(path.c_str(), "rm", options.get());
    if (!file->tif_) return nullptr;
    file->index_ = TiffIndexOf(path, file->tif_);
    // A first walk leaves the last directory current; callers expect the first.
    if (!file->index_ || !file->SelectPage(0)) return nullptr;
    return file;
}

TiffFile::~TiffFile() {
    if (tif_) TIFFClose(tif_);
}

bool TiffFile::SelectPage(int index) {
    return SelectTiffDirectory(tif_, *index_, index);
}

int TiffFile::CountPages() {
    // Only the run of directories readable one after another counts, so the count
    // names pages that can be opened.
    return std::min(static_cast<int>(index_->readable.size()), 65535);
}

}  // namespace tess::engine
