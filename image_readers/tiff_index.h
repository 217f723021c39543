#pragma once
// Where each directory (page) of a TIFF file starts, found in one walk of the file and
// kept while the file is unchanged, so that reaching page N of a long file costs one
// directory read instead of a walk over the N pages before it. Shared by every reader
// of TIFF pages in the process (the engine's loader, the page queries, the decoder).
#include <tiffio.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_identity.h"

namespace tess::image_readers {

// Directories past this many are reached the slow way (they are never indexed).
inline constexpr int kMaxIndexedDirectories = 65535;
// Directories past this many are not counted: libtiff numbers no more.
inline constexpr int kMaxChainedDirectories = 1048576;

struct TiffDirectoryIndex {
    platform::FileIdentity identity;
    // The file's times lay well before the walk, so any later change shows in them.
    bool settled = false;
    // Offsets of the directories that read one after another from the first, up to
    // the first one that cannot be read (a damaged directory, an offset past the end
    // of the file, a loop back to an earlier directory).
    std::vector<uint64_t> readable;
    // Directories in the chain of next-directory links whose entries the file holds
    // whole, readable or not. One whose link to the next is cut short counts: it is
    // a whole page, and only what follows it is lost.
    int chained = 0;
    // Why the chain cannot be followed to its end (the file ends inside a directory
    // or inside a link, a link points past the end of the file or back to an
    // earlier directory); empty when the last directory's link ends the chain.
    std::string chainBreak;
    // The page (from 1) that `chainBreak` is about: the last one counted when its
    // own link is cut short, else the first one that cannot be reached.
    int chainBreakPage = 0;
};

// The index of the file open as `tif` under `path`, built with a walk on `tif` when
// none is kept for the file as it is now. The handle's current directory is
// unspecified afterwards. nullptr when the file cannot be examined.
std::shared_ptr<const TiffDirectoryIndex> TiffIndexOf(const std::string& path, TIFF* tif);
// The same for a handle whose file identity the caller took from its own descriptor.
std::shared_ptr<const TiffDirectoryIndex> TiffIndexOf(const std::string& path, TIFF* tif,
                                                      const platform::FileIdentity& identity);

// The index kept for `path` when the file has not changed since it was built;
// nullptr otherwise (nothing is opened or built).
std::shared_ptr<const TiffDirectoryIndex> KeptTiffIndex(const std::string& path);
std::shared_ptr<const TiffDirectoryIndex> KeptTiffIndex(const std::string& path,
                                                        const platform::FileIdentity& identity);

// Makes directory `page` (0-based) of `tif` current: one directory read for an
// indexed page, libtiff's walk for any other. `base` is the page that the handle
// took as its first directory (see OpenTiffDirectory).
bool SelectTiffDirectory(TIFF* tif, const TiffDirectoryIndex& index, int page, int base = 0);

// Work done so far, for tests that prove the cost stays linear in the page count.
struct TiffIndexCounters {
    int64_t builds = 0;         // walks over a whole file
    int64_t walkedPages = 0;    // directories read during those walks
    int64_t slowSelects = 0;    // pages reached by a walk from the first directory
    int64_t refusedDirect = 0;  // indexed pages that would not open at their directory
};
void CountRefusedDirectOpen();
TiffIndexCounters GetTiffIndexCounters();

}  // namespace tess::image_readers
