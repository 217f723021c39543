#include "image_readers/tiff_file.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "common/lower.h"
#include "image_readers/tiff_reasons.h"
#include "platform/files.h"

namespace tess::image_readers {

namespace {

// libtiff's message as "module: text"; the module is left out where it is the
// file's own name, which the caller knows better (it may be a temporary copy),
// and where the text already begins with it.
std::string Words(TIFF* tif, const char* module, const char* fmt, va_list ap, std::string* kept) {
    va_list copy;
    va_copy(copy, ap);
    const int length = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, fmt, ap);
    const bool names_file = module && (std::strchr(module, '/') != nullptr ||
                                       (tif && std::strcmp(module, TIFFFileName(tif)) == 0));
    *kept = module && *module && !names_file ? module : "";
    return text;
}

// Keeps what went wrong reading: a plain cause, then libtiff's words.
int OnReadError(TIFF* tif, void* sink, const char* module, const char* fmt, va_list ap) {
    try {
        std::string kept_module;
        const std::string text = Words(tif, module, fmt, ap, &kept_module);
        *static_cast<std::string*>(sink) = TiffReadFailure(tif, kept_module, text);
    } catch (const std::bad_alloc&) {
        static_cast<std::string*>(sink)->clear();  // the failure itself still shows
    }
    return 1;  // handled: libtiff must not fall back to its global handler
}

// Keeps libtiff's words about a file being written, as they are.
int OnWriteError(TIFF* tif, void* sink, const char* module, const char* fmt, va_list ap) {
    try {
        std::string kept_module;
        std::string text = Words(tif, module, fmt, ap, &kept_module);
        if (!kept_module.empty() && text.compare(0, kept_module.size() + 1, kept_module + ":") != 0)
            text = kept_module + ": " + text;
        *static_cast<std::string*>(sink) = std::move(text);
    } catch (const std::bad_alloc&) {
        static_cast<std::string*>(sink)->clear();
    }
    return 1;
}

// Keeps, in `sink` when there is one, the first warning of libtiff's JPEG decoder
// that says the rows it hands back are made up: libjpeg's end of data before the
// picture's end, or coded data it cannot follow. Other warnings are dropped.
int OnWarning(TIFF* tif, void* sink, const char* module, const char* fmt, va_list ap) {
    auto* damage = static_cast<std::string*>(sink);
    if (!damage || !damage->empty() || !module || std::strcmp(module, "JPEGLib") != 0) return 1;
    try {
        std::string kept_module;
        const std::string text = Words(tif, module, fmt, ap, &kept_module);
        const std::string lower = common::Lower(text);
        for (const char* words : {"premature end of jpeg file", "premature end of data segment",
                                  "bad huffman code", "bad arithmetic code", "instead of rst"}) {
            if (lower.find(words) != std::string::npos) {
                *damage = TiffReadFailure(tif, kept_module, text);
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        damage->clear();
    }
    return 1;
}

}  // namespace

TiffOptionsPtr MakeTiffOpenOptions(std::string* errors, TiffUse use, std::string* damage) {
    TiffOptionsPtr options(TIFFOpenOptionsAlloc());
    if (!options) return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(
        options.get(), use == TiffUse::kRead ? &OnReadError : &OnWriteError, errors);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), &OnWarning, damage);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kTiffMaxSingleAlloc);
    return options;
}

std::unique_ptr<TiffFile> TiffFile::Open(const std::string& path, int page, std::string* why) {
    int64_t size = platform::RegularFileSize(path);
    if (size <= 0) {
        if (why) *why = size == 0 ? platform::kFileIsEmpty : platform::FileReadFailure(path);
        return nullptr;
    }
    std::unique_ptr<TiffFile> file(new TiffFile());
    file->file_size_ = size;
    file->path_ = path;
    if (!file->OpenAt(page)) {
        if (why) {
            if (!file->last_error_.empty())
                *why = file->last_error_;
            else if (page > 0)
                *why = "no page " + std::to_string(page + 1);
            else
                *why = TiffWithoutFirstPage(path);
        }
        return nullptr;
    }
    return file;
}

bool TiffFile::OpenAt(int page) {
    TiffOptionsPtr options = MakeTiffOpenOptions(&last_error_, TiffUse::kRead, &damage_);
    if (!options) return false;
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

}  // namespace tess::image_readers
