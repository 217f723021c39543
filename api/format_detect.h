#pragma once
#include <cstddef>
#include <string>

namespace tess::api {

// Reads up to `size` bytes from the start of a regular file into `head` (the rest is
// zero). False when the path is not a readable regular file.
bool ReadFileHead(const std::string& path, unsigned char* head, size_t size);

// ConvImageFormat of the file.
int DetectImageFormat(const std::string& path);

}  // namespace tess::api
