#pragma once
// Font, metrics, encoding and configuration files are read only when they are
// regular files (a device such as /dev/zero never ends, a folder reads as
// nothing, a FIFO blocks), and font files whole into memory, up to a size no font
// of their kind reaches.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/c_file.h"

namespace tess::engine {

// The file opened for reading when it is a regular file; null otherwise (missing,
// unreadable, a folder, a device, a FIFO), with the reason in `why` when given.
tess::platform::CFile PdfOpenRegularFile(const char* path, std::string* why = nullptr);

// Reads the rest of `file` into `bytes`; false when it cannot be read or holds more
// than `limit` bytes.
bool PdfReadFontFileBytes(std::FILE* file, int64_t limit, std::vector<uint8_t>& bytes);

}  // namespace tess::engine
