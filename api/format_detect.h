#pragma once
#include <cstddef>
#include <string>

namespace tess::api {

// Reads up to `size` bytes from the start of a regular file into `head` (the rest is
// zero). False when the path is not a readable regular file.
bool ReadFileHead(const std::string& path, unsigned char* head, size_t size);

// True for a regular file on a disk: not a folder, pipe or device, and not a file of
// a kernel file system (/proc, /sys and the like), whose entries report no size and
// may never end or block when read. Only such files are taken as images.
bool IsImageFileCandidate(const std::string& path);

// ConvImageFormat of the file.
int DetectImageFormat(const std::string& path);

}  // namespace tess::api
