#pragma once
// Writes GIF fixtures through giflib's encoder, frame by frame as a test describes
// them: offsets, local colour tables, disposal, transparency and interlacing.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tess::test {

using GifColour = std::array<uint8_t, 3>;

struct GifFrame {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<GifColour> localTable;  // empty: the global table
    bool interlaced = false;
    int disposal = -1;             // the control block's disposal; -1 writes no control block
    int transparent = -1;          // the control block's transparent index, or none
    std::vector<uint8_t> indices;  // width * height, top row first
};

struct GifPicture {
    int width = 0, height = 0;           // the logical screen
    std::vector<GifColour> globalTable;  // empty: none
    int background = 0;
    int aspect = 0;  // the pixel aspect ratio byte
    std::vector<GifFrame> frames;
};

// The file's bytes; empty when giflib refuses (tables must have 2, 4, ... 256
// entries).
std::string GifBytes(const GifPicture& picture);

}  // namespace tess::test
