#include "image_readers/png_reader.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/c_file.h"
#include "platform/files.h"

namespace tess::image_readers {

namespace {

// libpng reports through these hooks; an error never returns (it jumps back to
// the setjmp of the reading function) and nothing is printed.
struct PngErrors {
    std::string message;
};

void OnPngError(png_structp png, png_const_charp message) {
    auto* errors = static_cast<PngErrors*>(png_get_error_ptr(png));
    if (errors) errors->message = message ? message : "libpng error";
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// The read and info structures of one use, destroyed in every case.
class PngReader {
  public:
    explicit PngReader(PngErrors* errors) {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, errors, OnPngError, OnPngWarning);
        if (png_) info_ = png_create_info_struct(png_);
        if (png_) {
            png_set_user_limits(png_, 1u << 24, 1u << 24);
            png_set_chunk_malloc_max(png_, 8u << 20);
        }
    }
    ~PngReader() {
        if (png_) png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr);
    }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;
    bool ok() const { return png_ && info_; }
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

  private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

// Reads for libpng from `file`: a file that ends before the data it must hold
// says so, where libpng's own reader says only "Read Error".
void ReadFromFile(png_structp png, png_bytep data, size_t length) {
    auto* file = static_cast<std::FILE*>(png_get_io_ptr(png));
    if (std::fread(data, 1, length, file) != length)
        png_error(png, std::ferror(file) ? "the file cannot be read" : "the file ends early");
}

bool HasSignature(std::FILE* file) {
    uint8_t signature[8];
    return std::fread(signature, 1, 8, file) == 8 && png_sig_cmp(signature, 0, 8) == 0;
}

// Header values and the transformations of every read. Runs inside the caller's
// setjmp; it holds no object with a destructor.
void ReadHeader(png_structp png, png_infop pinfo, PngInfo& info) {
    png_read_info(png, pinfo);
    png_uint_32 width = 0, height = 0;
    int depth = 0, type = 0, interlace = 0;
    png_get_IHDR(png, pinfo, &width, &height, &depth, &type, &interlace, nullptr, nullptr);
    info.width = width;
    info.height = height;
    info.bitDepth = depth;
    info.colorType = type;
    info.interlaced = interlace != PNG_INTERLACE_NONE;
    if (depth == 16) png_set_strip_16(png);
    info.bitsPerComponent = depth == 16 ? 8 : depth;
    if (type & PNG_COLOR_MASK_ALPHA) {
        // Transparent pixels hold any colour (often black): the image is drawn over
        // white, as every other image with alpha is, instead of showing it.
        png_color_16 white{};
        white.red = white.green = white.blue = white.gray = depth == 16 ? 0xFFFF : 0xFF;
        png_set_background(png, &white, PNG_BACKGROUND_GAMMA_FILE, 0, 1.0);
    }
    // Samples are kept as stored: shifting grey to its sBIT depth darkens the image.
    switch (type) {
        case PNG_COLOR_TYPE_PALETTE: {
            png_colorp entries = nullptr;
            int count = 0;
            if (png_get_PLTE(png, pinfo, &entries, &count) && entries)
                for (int i = 0; i < count; ++i)
                    info.palette.insert(info.palette.end(),
                                        {entries[i].red, entries[i].green, entries[i].blue});
            info.colorSpace = kSpaceIndexed;
            info.components = 1;
            break;
        }
        case PNG_COLOR_TYPE_RGB:
        case PNG_COLOR_TYPE_RGB_ALPHA:
            info.colorSpace = kSpaceRgb;
            info.components = 3;
            break;
        default:
            info.colorSpace = kSpaceGray;
            info.components = 1;
            break;
    }
    if (png_get_valid(png, pinfo, PNG_INFO_pHYs)) {
        png_uint_32 x = png_get_x_pixels_per_meter(png, pinfo);
        png_uint_32 y = png_get_y_pixels_per_meter(png, pinfo);
        if (x != 0 && y != 0) {
            info.resolutionX = x * 0.0254;
            info.resolutionY = y * 0.0254;
        } else {
            float ratio = png_get_pixel_aspect_ratio(png, pinfo);
            if (ratio != 0) {
                info.resolutionY = -ratio;
                info.resolutionX = -1;
            }
        }
    }
    png_bytep alpha = nullptr;
    int alphaCount = 0;
    png_color_16p key = nullptr;
    if (png_get_tRNS(png, pinfo, &alpha, &alphaCount, &key)) {
        // A 16-bit image is cut to its high bytes, so its key is too.
        const int shift = depth == 16 ? 8 : 0;
        if (type == PNG_COLOR_TYPE_GRAY && key) {
            info.hasColorKey = true;
            info.colorKey[0] = static_cast<uint8_t>(key->gray >> shift);
        } else if (type == PNG_COLOR_TYPE_RGB && key) {
            info.hasColorKey = true;
            info.colorKey[0] = static_cast<uint8_t>(key->red >> shift);
            info.colorKey[1] = static_cast<uint8_t>(key->green >> shift);
            info.colorKey[2] = static_cast<uint8_t>(key->blue >> shift);
        } else if (type == PNG_COLOR_TYPE_PALETTE && alpha) {
            for (int i = 0; i < alphaCount; ++i)
                if (alpha[i] < 128) {
                    info.hasColorKey = true;
                    info.colorKey[0] = static_cast<uint8_t>(i);
                    break;
                }
        }
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, pinfo);
}

uint32_t Be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

bool ReadPngInfo(const std::string& path, PngInfo& info, std::string& error) {
    info = PngInfo{};
    platform::CFile file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = "cannot open the file";
        return false;
    }
    if (!HasSignature(file.get())) {
        error = "not a PNG file";
        return false;
    }
    PngErrors errors;
    PngReader reader(&errors);
    if (!reader.ok()) {
        error = "libpng unavailable";
        return false;
    }
    if (setjmp(png_jmpbuf(reader.png()))) {
        error = errors.message;
        return false;
    }
    png_set_read_fn(reader.png(), file.get(), ReadFromFile);
    png_set_sig_bytes(reader.png(), 8);
    ReadHeader(reader.png(), reader.info(), info);
    return true;
}

bool PngDataCoversImage(const PngInfo& info, int64_t storedBytes) {
    int channels = 1;
    switch (info.colorType) {
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            channels = 2;
            break;
        case PNG_COLOR_TYPE_RGB:
            channels = 3;
            break;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            channels = 4;
            break;
        default:
            break;
    }
    // Every pixel is stored once whatever the interlacing; filter bytes only add.
    // Deflate never passes 1032 bytes out for one byte in.
    constexpr long double kMaxDeflateExpansion = 1040;
    const long double sampleBytes =
        static_cast<long double>(info.width) * info.height * channels * info.bitDepth / 8;
    return storedBytes > 0 &&
           static_cast<long double>(storedBytes) * kMaxDeflateExpansion >= sampleBytes;
}

bool FindPngPassThroughData(const std::string& path, std::vector<PngIdatChunk>& idat,
                            std::string& error) {
    idat.clear();
    error.clear();
    const int64_t size = platform::RegularFileSize(path);
    platform::CFile file(std::fopen(path.c_str(), "rb"));
    if (!file || size < 0) {
        error = "cannot open the file";
        return false;
    }
    uint8_t head[8 + 8 + 13 + 4];
    if (std::fread(head, 1, sizeof head, file.get()) != sizeof head ||
        png_sig_cmp(head, 0, 8) != 0 || Be32(head + 8) != 13 ||
        std::memcmp(head + 12, "IHDR", 4) != 0) {
        error = "not a PNG file";
        return false;
    }
    const uint8_t* ihdr = head + 16;
    const int depth = ihdr[8], type = ihdr[9], interlace = ihdr[12];
    if (depth > 8 || type > 3 || interlace != 0) return false;

    int64_t at = sizeof head;
    bool inIdat = false;
    for (;;) {
        uint8_t chunk[8];
        if (std::fseek(file.get(), at, SEEK_SET) != 0 || std::fread(chunk, 1, 8, file.get()) != 8) {
            break;
        }
        const uint32_t length = Be32(chunk);
        const bool isIdat = std::memcmp(chunk + 4, "IDAT", 4) == 0;
        if (length > size - at - 8) {
            if (isIdat || !inIdat) {
                error = "PNG chunk runs past the end of the file";
                idat.clear();
                return false;
            }
            break;
        }
        if (isIdat) {
            inIdat = true;
            if (length > 0) idat.push_back({at + 8, length});
        } else if (inIdat) {
            break;  // the image data is one run of IDAT chunks
        }
        at += int64_t{8} + length + 4;
    }
    if (idat.empty()) {
        error = "PNG without image data";
        return false;
    }
    return true;
}

bool DecodePng(const std::string& path, std::vector<uint8_t>& pixels, size_t& rowBytes,
               std::string& error) {
    pixels.clear();
    rowBytes = 0;
    platform::CFile file(std::fopen(path.c_str(), "rb"));
    if (!file || !HasSignature(file.get())) {
        error = "not a PNG file";
        return false;
    }
    PngErrors errors;
    PngReader reader(&errors);
    PngInfo info;
    std::vector<png_bytep> rows;
    if (!reader.ok()) {
        error = "libpng unavailable";
        return false;
    }
    if (setjmp(png_jmpbuf(reader.png()))) {
        error = errors.message;
        pixels.clear();
        return false;
    }
    png_set_read_fn(reader.png(), file.get(), ReadFromFile);
    png_set_sig_bytes(reader.png(), 8);
    ReadHeader(reader.png(), reader.info(), info);
    const uint64_t stride = png_get_rowbytes(reader.png(), reader.info());
    if (stride == 0 || info.height == 0 || stride * info.height > kMaxPngDecodedBytes) {
        error = "PNG too large to decode";
        return false;
    }
    // Sized before png_read_image, which is the only call below that can jump back.
    pixels.resize(stride * info.height);
    rows.resize(info.height);
    for (uint32_t y = 0; y < info.height; ++y) rows[y] = pixels.data() + y * stride;
    png_read_image(reader.png(), rows.data());
    rowBytes = stride;
    return true;
}

}  // namespace tess::image_readers
