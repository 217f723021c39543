#include "image_readers/tiff_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

namespace tess::image_readers {

namespace {

// The client side of one libtiff handle: the descriptor, a position of our own (reads
// are positioned, so no seek reaches the kernel) and the bytes of the header's
// first-directory offset when the handle starts at a later page.
// Small reads (the strips of a page cut into a few rows each, directory entries)
// are served from a window read ahead in one call: a page of a thousand strips
// then costs a few reads instead of a thousand. Each byte of the window is handed
// out once: a read that goes back comes from the file again, as it would without
// the window, so bytes changed on disk are seen by a second read.
constexpr size_t kWindowSize = size_t{1} << 16;

struct Stream {
    int fd = -1;
    uint64_t position = 0;
    uint64_t patchAt = 0;
    size_t patchLength = 0;
    std::array<uint8_t, 8> patch{};
    std::vector<uint8_t> window;  // bytes of the file from windowAt on
    uint64_t windowAt = 0;
    uint64_t handedOutTo = 0;  // the window's bytes before this offset were read
    ~Stream() {
        if (fd >= 0) ::close(fd);
    }
};

// Reads up to `size` bytes at `offset`; the count read (short at the end of the
// file), or -1.
int64_t ReadAt(int fd, uint8_t* out, uint64_t size, uint64_t offset) {
    uint64_t done = 0;
    while (done < size) {
        ssize_t got = ::pread(fd, out + done, static_cast<size_t>(size - done),
                              static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        done += static_cast<uint64_t>(got);
    }
    return static_cast<int64_t>(done);
}

// A small read from the window, filling it at the position first when it does not
// hold the bytes.
int64_t ReadThroughWindow(Stream* s, uint8_t* out, uint64_t size) {
    const bool inside = s->position >= s->windowAt && s->position >= s->handedOutTo &&
                        s->position + size <= s->windowAt + s->window.size();
    if (!inside) {
        s->window.resize(kWindowSize);
        const int64_t got = ReadAt(s->fd, s->window.data(), kWindowSize, s->position);
        if (got < 0) {
            s->window.clear();
            return -1;
        }
        s->window.resize(static_cast<size_t>(got));
        s->windowAt = s->position;
    }
    const uint64_t from = s->position - s->windowAt;
    const uint64_t count = std::min<uint64_t>(size, s->window.size() - from);
    std::memcpy(out, s->window.data() + from, static_cast<size_t>(count));
    s->handedOutTo = s->position + count;
    return static_cast<int64_t>(count);
}

tmsize_t ReadProc(thandle_t h, void* buffer, tmsize_t size) {
    auto* s = static_cast<Stream*>(h);
    if (size < 0) return -1;
    auto* out = static_cast<uint8_t*>(buffer);
    const int64_t read = static_cast<uint64_t>(size) <= kWindowSize / 4
                             ? ReadThroughWindow(s, out, static_cast<uint64_t>(size))
                             : ReadAt(s->fd, out, static_cast<uint64_t>(size), s->position);
    if (read < 0) return -1;
    const uint64_t done = static_cast<uint64_t>(read);
    for (size_t i = 0; i < s->patchLength; ++i) {
        const uint64_t at = s->patchAt + i;
        if (at >= s->position && at < s->position + done) out[at - s->position] = s->patch[i];
    }
    s->position += done;
    return static_cast<tmsize_t>(done);
}

tmsize_t WriteProc(thandle_t, void*, tmsize_t) {
    return -1;  // read-only
}

uint64_t FileSize(const Stream* s) {
    struct stat st {};
    return ::fstat(s->fd, &st) == 0 && st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

toff_t SeekProc(thandle_t h, toff_t offset, int whence) {
    auto* s = static_cast<Stream*>(h);
    // toff_t is unsigned; a negative SEEK_CUR or SEEK_END arrives wrapped around.
    const int64_t delta = static_cast<int64_t>(offset);
    int64_t target;
    switch (whence) {
        case SEEK_SET:
            target = delta;
            break;
        case SEEK_CUR:
            target = static_cast<int64_t>(s->position) + delta;
            break;
        case SEEK_END:
            target = static_cast<int64_t>(FileSize(s)) + delta;
            break;
        default:
            return static_cast<toff_t>(-1);
    }
    if (target < 0) return static_cast<toff_t>(-1);
    s->position = static_cast<uint64_t>(target);
    return s->position;
}

int CloseProc(thandle_t h) {
    std::unique_ptr<Stream> owned(static_cast<Stream*>(h));
    return 0;
}

toff_t SizeProc(thandle_t h) {
    return FileSize(static_cast<Stream*>(h));
}

int MapProc(thandle_t, void**, toff_t*) {
    return 0;  // never mapped
}

void UnmapProc(thandle_t, void*, toff_t) {}

// Makes the header's first-directory offset read as `offset`; false when the header
// is not one that libtiff would take.
bool PointHeaderAt(Stream& s, uint64_t offset) {
    uint8_t header[8];
    if (::pread(s.fd, header, sizeof header, 0) != static_cast<ssize_t>(sizeof header))
        return false;
    bool little;
    if (header[0] == 'I' && header[1] == 'I')
        little = true;
    else if (header[0] == 'M' && header[1] == 'M')
        little = false;
    else
        return false;
    const unsigned version = little ? header[2] | header[3] << 8 : header[2] << 8 | header[3];
    if (version == 42) {
        if (offset > 0xFFFFFFFFu) return false;
        s.patchAt = 4;
        s.patchLength = 4;
    } else if (version == 43) {
        s.patchAt = 8;
        s.patchLength = 8;
    } else {
        return false;
    }
    for (size_t i = 0; i < s.patchLength; ++i) {
        const size_t shift = 8 * (little ? i : s.patchLength - 1 - i);
        s.patch[i] = static_cast<uint8_t>(offset >> shift);
    }
    return true;
}

struct Opened {
    TIFF* tif = nullptr;
    platform::FileIdentity identity;
};

// Opens a client handle on `path`; with a non-zero `firstDirectory`, only when the
// file is still `expected`.
Opened Open(const std::string& path, TIFFOpenOptions* options, uint64_t firstDirectory,
            const platform::FileIdentity* expected) {
    auto stream = std::make_unique<Stream>();
    stream->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (stream->fd < 0) return {};
    std::optional<platform::FileIdentity> id = platform::IdentityOfDescriptor(stream->fd);
    if (!id || (expected && !(*id == *expected))) return {};
    if (firstDirectory != 0 && !PointHeaderAt(*stream, firstDirectory)) return {};
    TIFF* tif = TIFFClientOpenExt(path.c_str(), "rm", stream.get(), ReadProc, WriteProc, SeekProc,
                                  CloseProc, SizeProc, MapProc, UnmapProc, options);
    // An open handle owns the stream (CloseProc frees it); a failed open does not.
    if (tif) stream.release();
    return {tif, *id};
}

}  // namespace

OpenedTiff OpenTiffDirectory(const std::string& path, int page, TIFFOpenOptions* options) {
    OpenedTiff result;
    if (page < 0) return result;
    if (page > 0) {
        std::optional<platform::FileIdentity> id = platform::IdentityOfPath(path);
        std::shared_ptr<const TiffDirectoryIndex> kept = id ? KeptTiffIndex(path, *id) : nullptr;
        if (kept && page < static_cast<int>(kept->readable.size())) {
            Opened o = Open(path, options, kept->readable[static_cast<size_t>(page)], &*id);
            if (o.tif) {
                result.tif = o.tif;
                result.index = kept;
                result.base = page;
                return result;
            }
            // The file changed since it was indexed, or the page no longer opens that
            // way: open it from its first directory as any other file.
            CountRefusedDirectOpen();
        }
    }
    Opened o = Open(path, options, 0, nullptr);
    if (!o.tif) return result;
    result.index = TiffIndexOf(path, o.tif, o.identity);
    if (!result.index || !SelectTiffDirectory(o.tif, *result.index, page)) {
        TIFFClose(o.tif);
        result.index.reset();
        return result;
    }
    result.tif = o.tif;
    return result;
}

}  // namespace tess::image_readers
