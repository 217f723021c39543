#pragma once
#include <array>
#include <cstddef>
#include <string>

namespace tess::api {

// The first bytes of a file, as many as detection looks at.
struct FileHead {
    std::array<unsigned char, 128> bytes{};  // zero past `size`
    size_t size = 0;                         // bytes read
};

// Reads the head of a file that may be taken as an image, with one open of the file:
// a regular file on a disk, not a folder, pipe or device, and not a file of a kernel
// file system (/proc, /sys and the like), whose entries report no size and may never
// end or block when read. False for any other path.
bool ReadImageFileHead(const std::string& path, FileHead& head);

// Reads up to `size` bytes from the start of a regular file into `head` (the rest is
// zero). False when the path is not a readable regular file.
bool ReadFileHead(const std::string& path, unsigned char* head, size_t size);

// The engine's image kind (PdfImageFileKind) that a file's first bytes show: TIFF
// (classic or BigTIFF, in either byte order), JPEG, GIF or PNG, by the signatures
// that DetectImageFormat takes for them too; 0 for any other file. `head` holds at
// least 8 bytes, zero past the end of the file.
int EngineImageKind(const unsigned char* head);

// Why a file that no reader here recognises gives no image, in a few words: the
// system's reason when it cannot be read, "the file is empty" for an empty one,
// else `otherwise`.
std::string UnrecognisedFileReason(const std::string& path, const char* otherwise);

// ConvImageFormat of the file.
int DetectImageFormat(const std::string& path);
// The same from a head already read.
int DetectImageFormat(const std::string& path, const FileHead& head);

}  // namespace tess::api
