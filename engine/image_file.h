#pragma once
// An input image file opened for binary reading, closed in every case.
#include <cstdint>
#include <cstdio>

#include "platform/c_file.h"

namespace tess::engine {

inline tess::platform::CFile PdfOpenImageInput(const char* fileName) {
    return tess::platform::CFile(fileName ? std::fopen(fileName, "rb") : nullptr);
}

// Resolution values become integers without overflowing.
inline int32_t PdfResolutionToInt(double value) {
    if (!(value > -1e9 && value < 1e9)) return 0;
    return static_cast<int32_t>(value);
}

}  // namespace tess::engine
