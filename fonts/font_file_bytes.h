#pragma once
// Font files are read whole into memory, up to a size no font of their kind reaches.
#include <cstdint>
#include <cstdio>
#include <vector>

// Reads the rest of `file` into `bytes`; false when it cannot be read or holds more
// than `limit` bytes.
bool PdfReadFontFileBytes(std::FILE* file, int64_t limit, std::vector<uint8_t>& bytes);
