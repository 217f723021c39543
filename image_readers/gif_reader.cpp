#include "image_readers/gif_reader.h"

#include <cstring>

namespace tess::image_readers {

namespace {

bool ReadExact(std::FILE* file, uint8_t* data, size_t size) {
    return std::fread(data, 1, size, file) == size;
}

bool SkipSubBlocks(std::FILE* file) {
    for (;;) {
        int length = std::fgetc(file);
        if (length == EOF) return false;
        if (length == 0) return true;
        if (std::fseek(file, length, SEEK_CUR) != 0) return false;
    }
}

bool ReadColorTable(std::FILE* file, int entries, GifInfo& info) {
    info.paletteSize = entries;
    info.palette.assign(static_cast<size_t>(entries) * 3, 0);
    return ReadExact(file, info.palette.data(), info.palette.size());
}

// The bytes of the data sub-blocks at the file position when they run to their
// terminator inside the file, else -1; the position is kept. A cut file is refused
// up front instead of becoming a short stream that the open reports as a whole
// image.
int64_t ImageDataBytes(std::FILE* file) {
    const long start = std::ftell(file);
    if (start < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
    const long size = std::ftell(file);
    if (size < 0 || std::fseek(file, start, SEEK_SET) != 0) return -1;
    long at = start;
    int64_t bytes = 0;
    for (;;) {
        const int length = std::fgetc(file);
        if (length == EOF) return -1;
        ++at;
        if (length == 0) break;
        at += length;
        bytes += length;
        if (at > size || std::fseek(file, at, SEEK_SET) != 0) return -1;
    }
    return std::fseek(file, start, SEEK_SET) == 0 ? bytes : -1;
}

}  // namespace

bool ReadGifHeader(std::FILE* file, GifInfo& info, std::string& error) {
    info = GifInfo{};
    uint8_t header[6], screen[7];
    if (!ReadExact(file, header, 6) || std::memcmp(header, "GIF", 3) != 0 ||
        (std::memcmp(header + 3, "87a", 3) != 0 && std::memcmp(header + 3, "89a", 3) != 0)) {
        error = "not a GIF 87a or 89a file";
        return false;
    }
    if (!ReadExact(file, screen, 7)) {
        error = "truncated screen descriptor";
        return false;
    }
    info.paletteSize = 2 << (screen[4] & 7);
    info.palette.assign(static_cast<size_t>(info.paletteSize) * 3, 0);
    if ((screen[4] & 0x80) && !ReadColorTable(file, info.paletteSize, info)) {
        error = "short global colour table";
        return false;
    }
    if (screen[6] != 0) {
        info.resolutionX = -(screen[6] + 15) / 64.0;
        info.resolutionY = -1;
    }
    for (;;) {
        const int introducer = std::fgetc(file);
        if (introducer == EOF) {
            error = "no image before the end of the file";
            return false;
        }
        if (introducer == 0x3B) {
            error = "no image before the trailer";
            return false;
        }
        if (introducer == 0x21) {
            const int label = std::fgetc(file);
            if (label == EOF) {
                error = "truncated extension";
                return false;
            }
            if (label == 0xF9) {
                const int length = std::fgetc(file);
                uint8_t block[255];
                if (length == EOF || !ReadExact(file, block, static_cast<size_t>(length))) {
                    error = "truncated graphic control block";
                    return false;
                }
                // The last graphic control block before the image is the one that
                // applies to it.
                if (length >= 4) {
                    info.transparent = (block[0] & 1) != 0;
                    info.transparentIndex = block[3];
                }
                if (length == 0) continue;  // that zero was the terminator
            }
            if (!SkipSubBlocks(file)) {
                error = "truncated extension";
                return false;
            }
            continue;
        }
        if (introducer != 0x2C) continue;

        uint8_t image[9];
        if (!ReadExact(file, image, 9)) {
            error = "truncated image descriptor";
            return false;
        }
        info.width = image[4] | (image[5] << 8);
        info.height = image[6] | (image[7] << 8);
        if (info.width == 0 || info.height == 0) {
            error = "empty image";
            return false;
        }
        if (image[8] & 0x40) {
            error = "interlaced GIF image";
            return false;
        }
        if ((image[8] & 0x80) && !ReadColorTable(file, 2 << (image[8] & 7), info)) {
            error = "short local colour table";
            return false;
        }
        if (std::fgetc(file) != 8) {
            error = "LZW minimum code size other than 8";
            return false;
        }
        const int64_t data = ImageDataBytes(file);
        if (data < 0) {
            error = "image data cut short";
            return false;
        }
        // A 12-bit code stands for at most 3839 pixels, so one stored byte for
        // fewer than 2560 (4096 leaves room): a larger image is a header over too
        // little data.
        if (data * 4096 < int64_t{info.width} * info.height) {
            error = "image larger than its data";
            return false;
        }
        return true;
    }
}

void GifLzwRepacker::Emit(unsigned code, std::vector<uint8_t>& out) {
    outBits_ = (outBits_ << width_) | code;
    outCount_ += width_;
    while (outCount_ >= 8) {
        outCount_ -= 8;
        out.push_back(static_cast<uint8_t>(outBits_ >> outCount_));
    }
    outBits_ &= (1u << outCount_) - 1;
}

void GifLzwRepacker::Feed(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
    for (size_t i = 0; i < size && !ended_; ++i) {
        inBits_ |= uint32_t{data[i]} << inCount_;
        inCount_ += 8;
        while (inCount_ >= width_ && !ended_) {
            const unsigned code = inBits_ & ((1u << width_) - 1);
            inBits_ >>= width_;
            inCount_ -= width_;
            if (full_ && code != 256 && code != 257) ++corrupt_;
            Emit(code, out);
            ++next_;
            if (code == 256) {
                width_ = 9;
                next_ = 257;
                full_ = false;
            } else if (code == 257) {
                ended_ = true;
            } else if (next_ == (1u << width_)) {
                if (width_ == 12)
                    full_ = true;
                else
                    ++width_;
            }
        }
    }
}

void GifLzwRepacker::Finish(std::vector<uint8_t>& out) {
    if (finished_) return;
    finished_ = true;
    if (!ended_) Emit(257, out);
    ended_ = true;
    if (outCount_ > 0) out.push_back(static_cast<uint8_t>(outBits_ << (8 - outCount_)));
    outBits_ = 0;
    outCount_ = 0;
}

bool GifLzwStream::Next(std::vector<uint8_t>& out) {
    out.clear();
    while (!done_ && out.empty()) {
        const int length = std::fgetc(file_);
        uint8_t block[255];
        if (length == EOF || length == 0 || !ReadExact(file_, block, static_cast<size_t>(length))) {
            repacker_.Finish(out);
            done_ = true;
            break;
        }
        repacker_.Feed(block, static_cast<size_t>(length), out);
        if (repacker_.ended()) {
            repacker_.Finish(out);
            done_ = true;
        }
    }
    return !out.empty();
}

}  // namespace tess::image_readers
