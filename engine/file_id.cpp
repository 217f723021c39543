// What makes a file identifier unique to one run: chosen inputs, fed explicitly.
#include <time.h>
#include <unistd.h>

#include <atomic>

#include "engine/document.h"

using namespace tess::engine;

namespace {

void FeedInteger(Md5Context* digest, int64_t value) {
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    Md5Update(digest, bytes, sizeof bytes);
}

}  // namespace

namespace tess::engine {

void PdfFeedRunIdentity(PdfDocument* document, Md5Context* digest) {
    static std::atomic<int64_t> counter{0};
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    FeedInteger(digest, now.tv_sec);
    FeedInteger(digest, now.tv_nsec);
    FeedInteger(digest, static_cast<int64_t>(getpid()));
    FeedInteger(digest, ++counter);
    FeedInteger(digest, PdfOutputPosition(document));
    FeedInteger(digest, document->pages.pageCount);
    FeedInteger(digest, document->objects.last);
    const std::string& name = document->outputName;
    if (!name.empty() && name != "-") Md5Update(digest, name.data(), name.size());
}

}  // namespace tess::engine
