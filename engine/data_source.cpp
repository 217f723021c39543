#include "engine/data_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/document.h"

using namespace tess::engine;

namespace {

// A memory source has its one chunk from the start and nothing to release.
void PdfMemorySourceInit(PdfDocument*, PdfDataSource* src) {
    src->nextData = nullptr;
}

void PdfMemorySourceTerm(PdfDocument*, PdfDataSource*) {}

}  // namespace

void PdfFileSourceInit(PdfDocument* doc, PdfDataSource* src) {
    src->readBuffer.assign(kPdfFileSourceChunk, 0);
    src->bytesRead = 0;
    src->failed = false;
    src->file.reset(std::fopen(src->fileName.c_str(), "rb"));
    if (!src->file) {
        PdfErrorHook(doc, kPdfErrFile, "cannot open %s: %s", src->fileName.c_str(),
                     std::strerror(errno));
        src->failed = true;
        return;
    }
    if (src->startOffset > 0 && fseeko(src->file.get(), src->startOffset, SEEK_SET) != 0) {
        PdfErrorHook(doc, kPdfErrFile, "cannot seek in %s: %s", src->fileName.c_str(),
                     std::strerror(errno));
        src->failed = true;
        src->file.reset();
    }
}

int PdfFileSourceFill(PdfDocument* doc, PdfDataSource* src) {
    // A file that could not be opened ends the copy at once.
    if (!src->file) return 0;
    int64_t want = kPdfFileSourceChunk;
    if (src->expectedLength > 0) want = std::min(want, src->expectedLength - src->bytesRead);
    if (want <= 0) return 0;
    size_t got = std::fread(src->readBuffer.data(), 1, static_cast<size_t>(want), src->file.get());
    if (got == 0) {
        if (std::ferror(src->file.get())) {
            PdfErrorHook(doc, kPdfErrFile, "cannot read %s: %s", src->fileName.c_str(),
                         std::strerror(errno));
            src->failed = true;
        }
        return 0;
    }
    src->nextData = src->readBuffer.data();
    src->count = static_cast<int64_t>(got);
    src->bytesRead += src->count;
    return 1;
}

void PdfFileSourceTerm(PdfDocument* doc, PdfDataSource* src) {
    src->readBuffer.clear();
    src->readBuffer.shrink_to_fit();
    src->file.reset();
    if (src->expectedLength > 0 && src->expectedLength != src->bytesRead) {
        PdfErrorHook(doc, kPdfErrFile, "%s ends early: %lld of %lld bytes read",
                     src->fileName.c_str(), static_cast<long long>(src->bytesRead),
                     static_cast<long long>(src->expectedLength));
        src->failed = true;
    }
}

int PdfMemorySourceFill(PdfDocument*, PdfDataSource* src) {
    if (src->nextData != nullptr || src->memory == nullptr || src->size == 0) return 0;
    src->nextData = src->memory;
    src->count = src->size;
    return 1;
}

namespace {

// Runs init, hands every chunk to `sink`, and always runs terminate.
template <typename Sink>
void ForEachChunk(PdfDocument* doc, PdfDataSource* src, Sink&& sink) {
    if (src->init) src->init(doc, src);
    if (src->fill) {
        while (src->fill(doc, src) != 0) {
            if (src->count > 0 && src->nextData != nullptr) sink(src->nextData, src->count);
        }
    }
    if (src->terminate) src->terminate(doc, src);
}

}  // namespace

void PdfCopySource(PdfDocument* doc, PdfDataSource* src) {
    if (!PdfIsValid(doc) || src == nullptr) return;
    ForEachChunk(doc, src, [doc](const unsigned char* data, int64_t n) {
        PdfWriteBytes(doc, data, static_cast<size_t>(n));
    });
}

void PdfCopySourceCompressed(PdfDocument* doc, PdfDataSource* src, int objectNumber,
                             int generation) {
    if (!PdfIsValid(doc) || src == nullptr) return;
    PdfBeginCompression(doc, objectNumber, generation);
    PdfCopySource(doc, src);
    PdfEndCompression(doc);
}

void PdfCopySourceEncrypted(PdfDocument* doc, PdfDataSource* src, int objectNumber,
                            int generation) {
    if (!PdfIsValid(doc) || src == nullptr) return;
    // Inside an open stream the output already encrypts every byte with that
    // stream's key: a key set here would encrypt twice and cut the stream's own
    // key stream.
    if (doc->output.inStream) {
        PdfCopySource(doc, src);
        return;
    }
    const bool encrypt = doc->security.encrypt != 0;
    if (encrypt) {
        doc->output.objectNumber = PdfWrittenNumber(doc, objectNumber);
        doc->output.generation = generation;
        PdfSetObjectKey(doc);
    }
    std::vector<unsigned char> scratch;
    ForEachChunk(doc, src, [&](const unsigned char* data, int64_t n) {
        if (!encrypt) {
            PdfWriteBytes(doc, data, static_cast<size_t>(n));
            return;
        }
        // The key was set once above, so the key stream runs on across chunks.
        scratch.resize(static_cast<size_t>(n));
        PdfCryptObjectData(doc, data, static_cast<size_t>(n), scratch.data());
        PdfWriteBytes(doc, scratch.data(), scratch.size());
    });
}

void PdfWriteHexSource(PdfDocument* doc, PdfDataSource* src) {
    if (!PdfIsValid(doc) || src == nullptr) return;
    static constexpr char kDigits[] = "0123456789ABCDEF";
    int digitsOnLine = 0;
    std::string line;
    ForEachChunk(doc, src, [&](const unsigned char* data, int64_t n) {
        line.clear();
        line.reserve(static_cast<size_t>(n) * 2 + static_cast<size_t>(n) / 32 + 1);
        for (int64_t i = 0; i < n; ++i) {
            line.push_back(kDigits[data[i] >> 4]);
            line.push_back(kDigits[data[i] & 0x0F]);
            digitsOnLine += 2;
            if (digitsOnLine > 63) {
                line.push_back('\r');
                digitsOnLine = 0;
            }
        }
        PdfWriteBytes(doc, line.data(), line.size());
    });
    PdfWriteString(doc, "> ");
}

namespace tess::engine {

PdfDataSource PdfMakeFileSource(const std::string& name, int64_t startOffset,
                                int64_t expectedLength) {
    PdfDataSource src;
    src.init = PdfFileSourceInit;
    src.fill = PdfFileSourceFill;
    src.terminate = PdfFileSourceTerm;
    src.fileName = name;
    src.startOffset = startOffset;
    src.expectedLength = expectedLength;
    return src;
}

PdfDataSource PdfMakeMemorySource(const void* data, int64_t size) {
    PdfDataSource src;
    src.init = PdfMemorySourceInit;
    src.fill = PdfMemorySourceFill;
    src.terminate = PdfMemorySourceTerm;
    src.memory = static_cast<const unsigned char*>(data);
    src.size = std::max<int64_t>(size, 0);
    return src;
}

}  // namespace tess::engine
