#pragma once
// The first image of a GIF file, re-packed without decoding: GIF packs its LZW
// codes least significant bit first, the PDF LZW filter most significant bit
// first; with /EarlyChange 0 both grow the code width at the same point.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tess::image_readers {

struct GifInfo {
    int width = 0;
    int height = 0;
    int paletteSize = 0;           // 2 to 256 entries
    std::vector<uint8_t> palette;  // paletteSize RGB triples
    bool transparent = false;      // set by the graphic control block before the image
    int transparentIndex = 0;
    double resolutionX = 0;  // negative: pixel aspect ratio only
    double resolutionY = 0;
};

// Reads up to the first image's LZW data and leaves `file` at its first sub-block.
// False, with `error`, for anything but a non-interlaced GIF 87a/89a image with an
// 8-bit minimum code size and all of its data sub-blocks in the file, enough of
// them for the size it claims.
bool ReadGifHeader(std::FILE* file, GifInfo& info, std::string& error);

// Re-packs GIF LZW codes (8-bit minimum code size) into PDF LZW bit order.
class GifLzwRepacker {
  public:
    // Appends the codes completed by `size` more GIF bytes to `out`.
    void Feed(const uint8_t* data, size_t size, std::vector<uint8_t>& out);
    // Ends the PDF data: an end-of-data code when the GIF had none, then the last
    // partial byte.
    void Finish(std::vector<uint8_t>& out);
    bool ended() const { return ended_; }
    // Codes that arrived while the code table was full (the stream is corrupt).
    int corrupt_codes() const { return corrupt_; }

  private:
    void Emit(unsigned code, std::vector<uint8_t>& out);

    int width_ = 9;
    unsigned next_ = 257;
    uint32_t inBits_ = 0;
    int inCount_ = 0;
    uint32_t outBits_ = 0;
    int outCount_ = 0;
    bool full_ = false;
    bool ended_ = false;
    bool finished_ = false;
    int corrupt_ = 0;
};

// Pulls the image's data sub-blocks one at a time through a repacker.
class GifLzwStream {
  public:
    explicit GifLzwStream(std::FILE* file) : file_(file) {}
    // The next chunk of PDF LZW bytes; false at the end of the data.
    bool Next(std::vector<uint8_t>& out);

  private:
    std::FILE* file_;
    GifLzwRepacker repacker_;
    bool done_ = false;
};

}  // namespace tess::image_readers
