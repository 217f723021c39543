// The output buffer, its flush policy, and stream data with Flate and RC4.
#include "engine/output_stream.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>

#include "engine/document.h"

using namespace tess::engine;

namespace {

// Ends the output: nothing more may be written. A write the system refused is
// reported as the output file's.
void Fail(PdfDocument* document, int errorClass, const char* message) {
    if (errorClass == kPdfErrFile)
        PdfFileErrorHook(document, errorClass, document->outputName, false, "%s", message);
    else
        PdfErrorHook(document, errorClass, "%s", message);
    PdfOutputStream& out = document->output;
    out.failed = true;
    out.used = 0;
    // Nothing more may be written: the finisher then writes no end.
    PdfSetScope(document, kPdfScopeError);
}

// Encrypts, in place, bytes just placed in the buffer by the stream being written.
void CryptInPlace(PdfDocument* document, size_t from, size_t count) {
    PdfOutputStream& out = document->output;
    if (out.encrypting && count > 0)
        Rc4Crypt(&out.rc4, out.buffer.data() + from, out.buffer.data() + from, count);
}

size_t Room(const PdfOutputStream& out) {
    return out.buffer.size() - out.used;
}

void EndDeflate(PdfOutputStream& out) {
    if (out.deflateReady) deflateEnd(&out.deflate);
    out.deflateReady = false;
}

void PdfZlibFree(voidpf opaque, voidpf block) {
    auto* document = static_cast<PdfDocument*>(opaque);
    if (block) document->freeProc(document, block);
}

// One deflate state serves every stream of the document: setting one up allocates
// and clears a few hundred kilobytes, far more than most content streams hold, so a
// stream at the same level only resets it. The bytes deflate produces are the same
// as from a fresh state.
bool PrepareDeflate(PdfDocument* document, int level) {
    PdfOutputStream& out = document->output;
    if (out.deflateReady && out.deflateLevel == level) return deflateReset(&out.deflate) == Z_OK;
    EndDeflate(out);
    out.deflate = z_stream{};
    out.deflate.zalloc = PdfZlibAlloc;
    out.deflate.zfree = PdfZlibFree;
    out.deflate.opaque = document;
    if (deflateInit(&out.deflate, level) != Z_OK) return false;
    out.deflateReady = true;
    out.deflateLevel = level;
    return true;
}

}  // namespace

voidpf PdfZlibAlloc(voidpf opaque, uInt items, uInt size) {
    auto* document = static_cast<PdfDocument*>(opaque);
    // Two 32-bit counts cannot overflow 64 bits.
    const uint64_t bytes = static_cast<uint64_t>(items) * size;
    if (bytes > std::numeric_limits<size_t>::max()) return Z_NULL;
    return document->allocProc(document, static_cast<size_t>(bytes), " ");
}

void PdfNewOutputStream(PdfDocument* document) {
    document->output = PdfOutputStream{};
}

void PdfResetOutputBuffer(PdfDocument* document) {
    PdfOutputStream& out = document->output;
    EndDeflate(out);
    out = PdfOutputStream{};
    out.buffer.assign(kPdfOutputBufferSize, 0);
}

void PdfFreeOutputStream(PdfDocument* document) {
    PdfOutputStream& out = document->output;
    EndDeflate(out);
    out.buffer = {};
    out.used = 0;
}

int64_t PdfOutputPosition(const PdfDocument* document) {
    return document->output.flushed + static_cast<int64_t>(document->output.used);
}

int PdfOutputPending(const PdfDocument* document) {
    return document->writeProc == nullptr && document->output.used > 0 ? 1 : 0;
}

bool PdfFlushOutput(PdfDocument* document) {
    PdfOutputStream& out = document->output;
    if (out.failed) return false;
    // A stream is always held whole, so its length is known when it ends.
    if (!document->writeProc || out.inStream || out.used == 0) return true;
    int64_t written = document->writeProc(document, out.buffer.data(), out.used);
    if (written != static_cast<int64_t>(out.used)) {
        const tess::platform::OutputFile* file = document->outputFile.get();
        const std::string why = file && file->error() != 0
                                    ? std::string("cannot write: ") + std::strerror(file->error())
                                    : "cannot write: the output took fewer bytes than given";
        Fail(document, kPdfErrFile, why.c_str());
        return false;
    }
    out.flushed += written;
    out.used = 0;
    return true;
}

bool PdfEnsureOutputRoom(PdfDocument* document, size_t count) {
    PdfOutputStream& out = document->output;
    if (out.failed) return false;
    if (out.buffer.empty()) out.buffer.assign(kPdfOutputBufferSize, 0);
    while (count > Room(out)) {
        if (document->flushMode & 0x10) {
            PdfFlushOutput(document);
            if (out.failed) return false;
            if (count <= Room(out)) break;
        }
        if ((document->flushMode & 0x20) && out.buffer.size() > 0x500000) {
            PdfFlushOutput(document);
            if (out.failed) return false;
            if (count <= Room(out)) break;
        }
        size_t capacity = out.buffer.size();
        if (count > std::numeric_limits<size_t>::max() - out.used ||
            capacity > std::numeric_limits<size_t>::max() / 2) {
            Fail(document, kPdfErrArgument, "output buffer would grow past the address space");
            return false;
        }
        size_t wanted = std::max(capacity * 2, out.used + count);
        try {
            out.buffer.resize(wanted);
        } catch (const std::bad_alloc&) {
            Fail(document, kPdfErrMemory, "out of memory growing the output buffer");
            return false;
        } catch (const std::length_error&) {
            Fail(document, kPdfErrMemory, "out of memory growing the output buffer");
            return false;
        }
    }
    return true;
}

void PdfWriteBytes(PdfDocument* document, const void* bytes, size_t count) {
    if (!document || count == 0) return;
    PdfOutputStream& out = document->output;
    if (out.failed) return;
    if (!out.compressing) {
        if (!PdfEnsureOutputRoom(document, count)) return;
        std::memcpy(out.buffer.data() + out.used, bytes, count);
        CryptInPlace(document, out.used, count);
        out.used += count;
        return;
    }
    const auto* input = static_cast<const unsigned char*>(bytes);
    while (count > 0 && !out.failed) {
        // zlib counts in 32-bit units.
        size_t chunk = std::min<size_t>(count, 1u << 30);
        out.deflate.next_in = const_cast<Bytef*>(input);
        out.deflate.avail_in = static_cast<uInt>(chunk);
        while (out.deflate.avail_in > 0) {
            if (!PdfEnsureOutputRoom(document, out.deflate.avail_in / 4 + 16)) return;
            size_t room = std::min<size_t>(Room(out), UINT_MAX);
            out.deflate.next_out = out.buffer.data() + out.used;
            out.deflate.avail_out = static_cast<uInt>(room);
            int result = deflate(&out.deflate, Z_NO_FLUSH);
            if (result != Z_OK && result != Z_BUF_ERROR) {
                Fail(document, kPdfErrInternal, "zlib deflate failed while compressing a stream");
                return;
            }
            size_t produced = room - out.deflate.avail_out;
            CryptInPlace(document, out.used, produced);
            out.used += produced;
        }
        input += chunk;
        count -= chunk;
    }
}

void PdfWriteString(PdfDocument* document, const char* text) {
    if (text) PdfWriteBytes(document, text, std::strlen(text));
}

void PdfWriteString(PdfDocument* document, const std::string& text) {
    PdfWriteBytes(document, text.data(), text.size());
}

void PdfWriteChar(PdfDocument* document, int byte) {
    unsigned char c = static_cast<unsigned char>(byte);
    PdfWriteBytes(document, &c, 1);
}

void PdfBeginCompression(PdfDocument* document, int32_t objectNumber, int32_t generation) {
    PdfBeginStreamData(document, objectNumber, generation, document->compressLevel);
}

void PdfEndCompression(PdfDocument* document) {
    PdfOutputStream& out = document->output;
    if (!out.inStream) return;
    if (out.compressing) {
        out.deflate.next_in = nullptr;
        out.deflate.avail_in = 0;
        while (!out.failed) {
            if (!PdfEnsureOutputRoom(document, 128)) break;
            size_t room = std::min<size_t>(Room(out), UINT_MAX);
            out.deflate.next_out = out.buffer.data() + out.used;
            out.deflate.avail_out = static_cast<uInt>(room);
            int result = deflate(&out.deflate, Z_FINISH);
            size_t produced = room - out.deflate.avail_out;
            CryptInPlace(document, out.used, produced);
            out.used += produced;
            if (result == Z_STREAM_END) break;
            if (result != Z_OK && result != Z_BUF_ERROR) {
                Fail(document, kPdfErrInternal, "zlib deflate failed while ending a stream");
                break;
            }
        }
    }
    // The deflate state stays for the next stream: PrepareDeflate resets it.
    out.inStream = false;
    out.compressing = false;
    out.encrypting = false;
}

namespace tess::engine {

void PdfFlushPoint(PdfDocument* document, int flushBit) {
    if (document->flushMode & flushBit) PdfFlushOutput(document);
}

void PdfBeginStreamData(PdfDocument* document, int32_t objectNumber, int32_t generation,
                        int level) {
    PdfOutputStream& out = document->output;
    if (out.inStream) {
        // Streams do not nest; the open one would lose its end.
        PdfErrorHook(document, kPdfErrInternal, "stream begun while another is still open");
        return;
    }
    out.inStream = true;
    out.compressing = false;
    out.encrypting = false;
    if (level > 0) {
        if (!PrepareDeflate(document, std::min(level, 9))) {
            Fail(document, kPdfErrInternal, "zlib deflate could not be set up for a stream");
            return;
        }
        out.compressing = true;
    }
    if (document->security.encrypt) {
        out.objectNumber = PdfWrittenNumber(document, objectNumber);
        out.generation = generation;
        PdfSetObjectKey(document);
        out.encrypting = true;
    }
}

}  // namespace tess::engine
