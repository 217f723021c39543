#pragma once
// The marker walk of a JPEG file: where its start-of-image marker is, its frame
// header and its resolution. Nothing is decoded; the file itself becomes the stream.
#include <cstdint>
#include <cstdio>
#include <string>

namespace tess::image_readers {

// The start-of-image marker may follow at most this many bytes of leading garbage.
inline constexpr int64_t kJpegMaxSoiOffset = 768;

struct JpegInfo {
    int64_t soiOffset = 0;
    int width = 0;
    int height = 0;
    int precision = 0;
    int components = 0;
    bool progressive = false;
    bool adobe = false;  // an APP14 "Adobe" segment: CMYK samples are stored inverted
    double resolutionX = 0;
    double resolutionY = 0;
};

// Walks `file` (from its start) up to the frame header. `allowProgressive` is false
// for PDF 1.2 output. False, with `error` set, for anything that cannot become a
// DCTDecode stream: no SOI within reach, an unsupported or missing frame, a
// segment shorter than its own length field or running past the file or its own end.
bool ScanJpeg(std::FILE* file, bool allowProgressive, JpegInfo& info, std::string& error);

// The checks the loader adds to the walk: a size, 8-bit precision, 1, 3 or 4 components.
bool JpegIsPlaceable(const JpegInfo& info, std::string& error);

}  // namespace tess::image_readers
