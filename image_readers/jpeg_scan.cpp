#include "image_readers/jpeg_scan.h"

#include <cstring>
#include <vector>

namespace tess::image_readers {

namespace {

constexpr int kEndOfFile = 256;

class MarkerReader {
  public:
    explicit MarkerReader(std::FILE* file) : file_(file) {
        std::fseek(file_, 0, SEEK_END);
        size_ = std::ftell(file_);
        std::rewind(file_);
    }
    int64_t size() const { return size_; }
    int64_t position() const { return std::ftell(file_); }
    int Byte() { return std::fgetc(file_); }

    // The next marker code: skip to a 0xFF, then past fill bytes; a 0xFF 0x00 pair
    // is stuffed data and the search goes on. kEndOfFile at the end.
    int NextMarker() {
        for (;;) {
            int c;
            do {
                c = Byte();
                if (c == EOF) return kEndOfFile;
            } while (c != 0xFF);
            do {
                c = Byte();
                if (c == EOF) return kEndOfFile;
            } while (c == 0xFF);
            if (c != 0) return c;
        }
    }

    // The segment length field; -1 when it is missing or shorter than itself.
    int Length() {
        int hi = Byte(), lo = Byte();
        if (hi == EOF || lo == EOF) return -1;
        int length = (hi << 8) | lo;
        return length < 2 ? -1 : length;
    }

    // Reads the segment's data (length - 2 bytes); false when the file ends first.
    bool ReadBody(int length, std::vector<uint8_t>& body) {
        body.resize(static_cast<size_t>(length - 2));
        return body.empty() || std::fread(body.data(), 1, body.size(), file_) == body.size();
    }

    bool Skip(int length) {
        int64_t at = position();
        if (at < 0 || at + (length - 2) > size_) return false;
        return std::fseek(file_, length - 2, SEEK_CUR) == 0;
    }

  private:
    std::FILE* file_;
    int64_t size_ = 0;
};

unsigned Be16(const uint8_t* p) {
    return (unsigned{p[0]} << 8) | p[1];
}
uint32_t Be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (Be16(p + 1) << 8) | p[3];
}

bool FindSoi(MarkerReader& in, JpegInfo& info) {
    for (;;) {
        int c;
        do {
            c = in.Byte();
            if (c == EOF) return false;
        } while (c != 0xFF);
        do {
            c = in.Byte();
            if (c == EOF) return false;
        } while (c == 0xFF);
        int64_t at = in.position() - 2;
        if (at > kJpegMaxSoiOffset) return false;
        if (c == 0xD8) {
            info.soiOffset = at;
            return true;
        }
    }
}

void ReadJfif(const std::vector<uint8_t>& body, JpegInfo& info) {
    if (body.size() < 12 || std::memcmp(body.data(), "JFIF", 4) != 0) return;
    const int units = body[7];
    double x = Be16(&body[8]), y = Be16(&body[10]);
    if (x > 0 && y > 0) {
        if (units == 0) x = -x, y = -y;  // aspect ratio only
        if (units == 2) x *= 2.54, y *= 2.54;
    } else {
        x = y = 0;
    }
    info.resolutionX = x;
    info.resolutionY = y;
}

// The Photoshop resource blocks of an APP13 segment; the resolution block (0x03ED)
// holds 16.16 fixed-point dots per inch. False when a block runs past the segment.
bool ReadPhotoshop(const std::vector<uint8_t>& body, JpegInfo& info) {
    const size_t n = body.size();
    if (n < 9 || std::memcmp(body.data(), "Photoshop", 9) != 0) return true;
    size_t p = 14;
    while (p + 4 <= n && std::memcmp(&body[p], "8BIM", 4) == 0) {
        p += 4;
        if (n - p < 3) return false;
        const unsigned id = Be16(&body[p]);
        p += 2;
        size_t name = size_t{1} + body[p];
        name += name & 1;
        if (n - p < name + 4) return false;
        p += name;
        const uint32_t size = Be32(&body[p]);
        p += 4;
        if (size > n - p) return false;
        if (id == 0x03ED && size >= 16) {
            const uint8_t* d = &body[p];
            info.resolutionX = Be16(d) + Be16(d + 2) / 65536.0;
            info.resolutionY = Be16(d + 8) + Be16(d + 10) / 65536.0;
            return true;
        }
        p += size + (size & 1);
    }
    return true;
}

}  // namespace

bool ScanJpeg(std::FILE* file, bool allowProgressive, JpegInfo& info, std::string& error) {
    info = JpegInfo{};
    MarkerReader in(file);
    if (!FindSoi(in, info)) {
        error = "no start-of-image marker";
        return false;
    }
    std::vector<uint8_t> body;
    for (;;) {
        const int marker = in.NextMarker();
        switch (marker) {
            case kEndOfFile:
                error = "no frame header before the end of the file";
                return false;
            case 0xD9:
                error = "no frame header before the end-of-image marker";
                return false;
            case 0x01:
            case 0xD0:
            case 0xD1:
            case 0xD2:
            case 0xD3:
            case 0xD4:
            case 0xD5:
            case 0xD6:
            case 0xD7:
            case 0xD8:
                continue;
            case 0xC2:
                if (!allowProgressive) {
                    error = "progressive JPEG needs PDF 1.3 or later";
                    return false;
                }
                info.progressive = true;
                [[fallthrough]];
            case 0xC0:
            case 0xC1: {
                int length = in.Length();
                // Precision, lines, samples per line, components, then 3 bytes each.
                if (length < 8 || !in.ReadBody(length, body)) {
                    error = "truncated frame header";
                    return false;
                }
                info.precision = body[0];
                info.height = static_cast<int>(Be16(&body[1]));
                info.width = static_cast<int>(Be16(&body[3]));
                info.components = body[5];
                if (body.size() < 6 + 3 * size_t{body[5]}) {
                    error = "frame header shorter than its components";
                    return false;
                }
                return true;
            }
            case 0xC3:
            case 0xC5:
            case 0xC6:
            case 0xC7:
            case 0xC9:
            case 0xCA:
            case 0xCB:
            case 0xCD:
            case 0xCE:
            case 0xCF:
                error = "lossless, hierarchical or arithmetic-coded JPEG";
                return false;
            default:
                break;
        }
        const int length = in.Length();
        if (length < 0) {
            error = "segment shorter than its length field";
            return false;
        }
        if (marker == 0xE0 || marker == 0xED || marker == 0xEE) {
            if (!in.ReadBody(length, body)) {
                error = "truncated segment";
                return false;
            }
            if (marker == 0xE0) ReadJfif(body, info);
            if (marker == 0xEE && body.size() >= 10 && std::memcmp(body.data(), "Adobe", 5) == 0)
                info.adobe = true;
            if (marker == 0xED && !ReadPhotoshop(body, info)) {
                error = "Photoshop resource block runs past its segment";
                return false;
            }
        } else if (!in.Skip(length)) {
            error = "truncated segment";
            return false;
        }
    }
}

bool JpegIsPlaceable(const JpegInfo& info, std::string& error) {
    if (info.width <= 0 || info.height <= 0 || info.components <= 0) {
        error = "JPEG frame without a size";
        return false;
    }
    if (info.precision != 8) {
        error = "JPEG precision other than 8 bits";
        return false;
    }
    if (info.components != 1 && info.components != 3 && info.components != 4) {
        error = "JPEG with an unsupported number of components";
        return false;
    }
    return true;
}

}  // namespace tess::image_readers
