// Source bytes of the copier: whole file or windows.
#include "engine/copier_source.h"

#include <algorithm>

#include "engine/document.h"
#include "engine/reader/scanner.h"
#include "engine/reader/window.h"

using namespace tess::engine;

bool PdfCopierSource::Open(PdfDocument* source) {
    source_ = source;
    fileLength_ = source->existing.oldLength;
    pages_.clear();
    pages_.insert(source->existing.pageNumbers.begin(), source->existing.pageNumbers.end());
    if (!source->outputFile || fileLength_ <= 0) return false;
    windowed_ = fileLength_ > kPdfCopierWholeFileLimit;
    if (!windowed_) return Fill(0, static_cast<size_t>(fileLength_));
    windowSize_ = static_cast<size_t>(std::max<int64_t>(
        source->existing.largestStream + kPdfCopierWindowSlack, kPdfCopierWholeFileLimit));
    return true;
}

bool PdfCopierSource::Fill(int64_t offset, size_t size) {
    size = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(size), fileLength_ - offset));
    bytes_.resize(size);
    length_ = 0;
    start_ = offset;
    size_t done = 0;
    while (done < size) {
        int64_t n = source_->outputFile->ReadAt(bytes_.data() + done, size - done,
                                                offset + static_cast<int64_t>(done));
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    length_ = done;
    return done == size;
}

int64_t PdfCopierSource::StreamLength(int32_t number, int32_t generation) {
    auto it = source_->existing.objects.find(number);
    if (it == source_->existing.objects.end() || it->second.generation != generation) return -1;
    std::string object;
    int64_t length = -1;
    if (!PdfLoadObjectText(source_, number, &object) ||
        !PdfParseWholeInteger(PdfObjectBody(object), &length))
        return -1;
    return length;
}

namespace {

bool WalkWhole(std::string_view text, bool page, int32_t number, int32_t generation,
               const PdfStreamLengthLookup& lengthOf, PdfObjectWalk* walk) {
    size_t needed = 0;
    return PdfWalkObjectText(text, true, page, number, generation, lengthOf, walk, &needed) ==
           PdfWalkResult::kComplete;
}

}  // namespace

bool PdfCopierSource::WalkPage(std::string_view text, int32_t number, int32_t generation,
                               PdfObjectWalk* walk) {
    auto lengthOf = [this](int32_t n, int32_t g) { return StreamLength(n, g); };
    return WalkWhole(text, true, number, generation, lengthOf, walk);
}

bool PdfCopierSource::WalkText(std::string_view text, int32_t number, int32_t generation,
                               PdfObjectWalk* walk) {
    auto lengthOf = [this](int32_t n, int32_t g) { return StreamLength(n, g); };
    return WalkWhole(text, false, number, generation, lengthOf, walk);
}

bool PdfCopierSource::Load(int32_t number, int32_t generation, std::string_view* text,
                           PdfObjectWalk* walk) {
    const PdfExistingFile& existing = source_->existing;
    auto it = existing.objects.find(number);
    if (it == existing.objects.end() || it->second.free || it->second.generation != generation)
        return false;
    const int64_t offset = it->second.offset;
    if (offset < 0 || offset >= fileLength_) return false;
    auto lengthOf = [this](int32_t n, int32_t g) { return StreamLength(n, g); };
    // A window is read again only when the object does not start inside it.
    if (windowed_ && (offset < start_ || offset >= start_ + static_cast<int64_t>(length_)) &&
        !Fill(offset, windowSize_))
        return false;
    for (;;) {
        const size_t from = static_cast<size_t>(offset - start_);
        std::string_view bytes(bytes_.data() + from, length_ - from);
        const bool toEnd = start_ + static_cast<int64_t>(length_) >= fileLength_;
        size_t needed = 0;
        PdfWalkResult result =
            PdfWalkObjectText(bytes, toEnd, false, number, generation, lengthOf, walk, &needed);
        if (result == PdfWalkResult::kComplete) {
            *text = bytes.substr(0, walk->end);
            return true;
        }
        if (result == PdfWalkResult::kBroken || toEnd) return false;
        // An object that only runs past the end of the window is read again from its
        // start; one longer than the window makes the window grow to hold it.
        if (start_ == offset) windowSize_ = std::max(windowSize_ * 2, needed);
        if (!Fill(offset, std::max(windowSize_, needed))) return false;
    }
}
