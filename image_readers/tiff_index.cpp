#include "image_readers/tiff_index.h"

#include <algorithm>
#include <list>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace tess::image_readers {

namespace {

// A handful of files is enough for any conversion (one input at a time, re-asked page
// by page); the cap keeps memory bounded however many files a run meets.
constexpr size_t kKeptIndexes = 8;

struct Kept {
    std::string path;
    std::shared_ptr<const TiffDirectoryIndex> index;
};

// Several worker threads of the dialog program may convert at once.
std::mutex& Lock() {
    static std::mutex m;
    return m;
}

std::list<Kept>& Cache() {
    static std::list<Kept> kept;
    return kept;
}

TiffIndexCounters& Counters() {
    static TiffIndexCounters c;
    return c;
}

// Under the lock: the kept entry for `path` matching `id`, moved to the front.
std::shared_ptr<const TiffDirectoryIndex> Find(const std::string& path,
                                               const platform::FileIdentity& id) {
    auto& kept = Cache();
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (it->path != path) continue;
        if (!(it->index->identity == id) || !it->index->settled) {
            kept.erase(it);  // the file changed: its offsets mean nothing now
            return nullptr;
        }
        kept.splice(kept.begin(), kept, it);
        return kept.front().index;
    }
    return nullptr;
}

// Reads `size` bytes at `offset` through the handle's own client, as libtiff reads.
bool ReadRaw(TIFF* tif, uint64_t offset, void* out, tmsize_t size) {
    thandle_t client = TIFFClientdata(tif);
    TIFFSeekProc seek = TIFFGetSeekProc(tif);
    TIFFReadWriteProc read = TIFFGetReadProc(tif);
    return seek(client, offset, SEEK_SET) == offset && read(client, out, size) == size;
}

uint64_t Unpack(TIFF* tif, const uint8_t* bytes, size_t size) {
    uint64_t value = 0;
    const bool little = TIFFIsBigEndian(tif) == 0;
    for (size_t i = 0; i < size; ++i)
        value |= uint64_t{bytes[little ? i : size - 1 - i]} << (8 * i);
    return value;
}

// Follows the chain of directories from the file's header, reading of each one its
// entry count and its link to the next (the reads libtiff counts directories
// with), and counts them into `index` with the reason the chain breaks off, if it
// does. Unlike libtiff's count, a directory whose link is cut short counts: its
// entries are whole, and libtiff reads it as the last one.
void WalkChain(TIFF* tif, TiffDirectoryIndex* index) {
    const bool big = TIFFIsBigTIFF(tif) != 0;
    const size_t count_size = big ? 8 : 2, entry_size = big ? 20 : 12, link_size = big ? 8 : 4;
    const uint64_t size = TIFFGetSizeProc(tif)(TIFFClientdata(tif));
    uint8_t bytes[8] = {};
    // The first link is the header's, after its byte order and version (and, in a
    // BigTIFF file, its offset size and a reserved word).
    if (!ReadRaw(tif, big ? 8 : 4, bytes, static_cast<tmsize_t>(link_size))) return;
    uint64_t next = Unpack(tif, bytes, link_size);
    std::unordered_map<uint64_t, int> seen;  // directory offset: its page
    auto broken = [&](std::string why, int page) {
        index->chainBreak = std::move(why);
        index->chainBreakPage = page;
    };
    while (next != 0 && index->chained < kMaxChainedDirectories) {
        const int page = index->chained + 1;
        if (auto earlier = seen.find(next); earlier != seen.end())
            return broken(
                "the page directories loop back to page " + std::to_string(earlier->second), page);
        if (next >= size) return broken("its page directory lies past the end of the file", page);
        if (size - next < count_size)
            return broken("the file ends inside its page directory", page);
        if (!ReadRaw(tif, next, bytes, static_cast<tmsize_t>(count_size)))
            return broken("its page directory cannot be read", page);
        const uint64_t entries = Unpack(tif, bytes, count_size);
        // libtiff takes no BigTIFF directory of more entries than a classic one holds.
        if (big && entries > 0xFFFF) return broken("its page directory cannot be read", page);
        const uint64_t room = size - next - count_size;
        if (entries > room / entry_size)
            return broken("the file ends inside its page directory", page);
        seen.emplace(next, page);
        ++index->chained;
        if (room - entries * entry_size < link_size)
            return broken("the file ends inside its link to the next page directory", page);
        if (!ReadRaw(tif, next + count_size + entries * entry_size, bytes,
                     static_cast<tmsize_t>(link_size)))
            return broken("its page directory cannot be read", page);
        next = Unpack(tif, bytes, link_size);
    }
}

std::shared_ptr<const TiffDirectoryIndex> Build(TIFF* tif, const platform::FileIdentity& id) {
    auto index = std::make_shared<TiffDirectoryIndex>();
    index->identity = id;
    index->settled = platform::IdentitySettled(id);
    // Counting follows the links only; it leaves the current directory alone.
    WalkChain(tif, index.get());
    int64_t walked = 0;
    // The freshly opened handle has directory 0 current (or failed to open); each
    // further directory is read from the link of the one before, with libtiff's own
    // loop check, exactly as a selection by number would read it.
    if (TIFFCurrentDirectory(tif) == 0 && TIFFCurrentDirOffset(tif) != 0) {
        index->readable.push_back(TIFFCurrentDirOffset(tif));
        ++walked;
        // libtiff takes a link it cannot read whole as the end of the chain.
        while (static_cast<int>(index->readable.size()) < kMaxIndexedDirectories &&
               !TIFFLastDirectory(tif) && TIFFReadDirectory(tif)) {
            index->readable.push_back(TIFFCurrentDirOffset(tif));
            ++walked;
        }
    }
    std::lock_guard<std::mutex> hold(Lock());
    ++Counters().builds;
    Counters().walkedPages += walked;
    return index;
}

}  // namespace

std::shared_ptr<const TiffDirectoryIndex> TiffIndexOf(const std::string& path, TIFF* tif) {
    if (!tif) return nullptr;
    // The identity of the open descriptor, not of the name: the offsets must belong to
    // the very file being read.
    std::optional<platform::FileIdentity> id = platform::IdentityOfDescriptor(TIFFFileno(tif));
    if (!id) return nullptr;
    return TiffIndexOf(path, tif, *id);
}

std::shared_ptr<const TiffDirectoryIndex> TiffIndexOf(const std::string& path, TIFF* tif,
                                                      const platform::FileIdentity& id) {
    if (!tif) return nullptr;
    if (auto found = KeptTiffIndex(path, id)) return found;
    std::shared_ptr<const TiffDirectoryIndex> index = Build(tif, id);
    std::lock_guard<std::mutex> hold(Lock());
    auto& kept = Cache();
    kept.remove_if([&](const Kept& k) { return k.path == path; });
    if (index->settled) kept.push_front(Kept{path, index});
    while (kept.size() > kKeptIndexes) kept.pop_back();
    return index;
}

std::shared_ptr<const TiffDirectoryIndex> KeptTiffIndex(const std::string& path) {
    std::optional<platform::FileIdentity> id = platform::IdentityOfPath(path);
    if (!id) return nullptr;
    return KeptTiffIndex(path, *id);
}

std::shared_ptr<const TiffDirectoryIndex> KeptTiffIndex(const std::string& path,
                                                        const platform::FileIdentity& identity) {
    std::lock_guard<std::mutex> hold(Lock());
    return Find(path, identity);
}

bool SelectTiffDirectory(TIFF* tif, const TiffDirectoryIndex& index, int page, int base) {
    if (page < 0 || page > 65535) return false;
    if (page < static_cast<int>(index.readable.size())) {
        const uint64_t at = index.readable[static_cast<size_t>(page)];
        const uint64_t current = TIFFCurrentDirOffset(tif);
        if (current == at) return true;
        // The next page: one step along the current directory's link.
        if (page > 0 && current == index.readable[static_cast<size_t>(page) - 1])
            return TIFFReadDirectory(tif) == 1 && TIFFCurrentDirOffset(tif) == at;
        // Any other page by its offset. libtiff may walk the file once to number it;
        // callers that jump about on a long file open it again at the page instead
        // (OpenTiffDirectory).
        return TIFFSetSubDirectory(tif, at) == 1;
    }
    // Past the readable run: libtiff decides, as it always did.
    {
        std::lock_guard<std::mutex> hold(Lock());
        ++Counters().slowSelects;
    }
    // A handle opened at page `base` numbers its directories from there.
    if (page < base) return false;
    return TIFFSetDirectory(tif, static_cast<tdir_t>(page - base)) == 1;
}

void CountRefusedDirectOpen() {
    std::lock_guard<std::mutex> hold(Lock());
    ++Counters().refusedDirect;
}

TiffIndexCounters GetTiffIndexCounters() {
    std::lock_guard<std::mutex> hold(Lock());
    return Counters();
}

}  // namespace tess::image_readers
