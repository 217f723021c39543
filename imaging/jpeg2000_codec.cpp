// JPEG 2000 files (JP2) and code streams (J2K/JPC) through OpenJPEG, read from memory.
#include <openjpeg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "imaging/codec_module.h"
#include "imaging/codecs.h"
#include "imaging/memory_cursor.h"

namespace tess::imaging::codecs {

namespace {

// The file's bytes, and whether the decoder asked for more once they were all read
// (OpenJPEG reads ahead in large blocks, so a short read alone says nothing).
struct Input {
    MemoryCursor memory;
    bool asked_past_end = false;
};

OPJ_SIZE_T ReadMemory(void* buffer, OPJ_SIZE_T bytes, void* user) {
    auto* in = static_cast<Input*>(user);
    if (in->memory.remaining() == 0) {
        in->asked_past_end = true;
        return static_cast<OPJ_SIZE_T>(-1);
    }
    return in->memory.Read(buffer, bytes);
}

OPJ_OFF_T SkipMemory(OPJ_OFF_T bytes, void* user) {
    return static_cast<Input*>(user)->memory.Skip(bytes);
}

OPJ_BOOL SeekMemory(OPJ_OFF_T offset, void* user) {
    auto* in = static_cast<Input*>(user);
    return offset >= 0 && in->memory.Seek(static_cast<uint64_t>(offset)) ? OPJ_TRUE : OPJ_FALSE;
}

void Quiet(const char*, void*) {}

// OpenJPEG's first error message, kept for the reason (its words end in a newline).
void KeepFirstError(const char* message, void* user) {
    auto* kept = static_cast<std::string*>(user);
    if (!kept->empty() || !message) return;
    *kept = message;
    while (!kept->empty() && (kept->back() == '\n' || kept->back() == ' ')) kept->pop_back();
}

struct CodecDeleter {
    void operator()(opj_codec_t* c) const { opj_destroy_codec(c); }
};
struct StreamDeleter {
    void operator()(opj_stream_t* s) const { opj_stream_destroy(s); }
};
struct ImageDeleter {
    void operator()(opj_image_t* i) const { opj_image_destroy(i); }
};

class Decoder {
  public:
    Decoder(const std::string& data, bool jp2) : input_{MemoryCursor(data)} {
        codec_.reset(opj_create_decompress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
        stream_.reset(opj_stream_create(64 * 1024, OPJ_TRUE));
        if (!codec_ || !stream_) return;
        opj_set_info_handler(codec_.get(), Quiet, nullptr);
        opj_set_warning_handler(codec_.get(), Quiet, nullptr);
        opj_set_error_handler(codec_.get(), KeepFirstError, &error_);
        opj_stream_set_user_data(stream_.get(), &input_, nullptr);
        opj_stream_set_user_data_length(stream_.get(), input_.memory.size());
        opj_stream_set_read_function(stream_.get(), ReadMemory);
        opj_stream_set_skip_function(stream_.get(), SkipMemory);
        opj_stream_set_seek_function(stream_.get(), SeekMemory);
        opj_dparameters_t parameters;
        opj_set_default_decoder_parameters(&parameters);
        if (!opj_setup_decoder(codec_.get(), &parameters)) return;
        opj_image_t* image = nullptr;
        if (!opj_read_header(stream_.get(), codec_.get(), &image)) return;
        image_.reset(image);
    }

    opj_image_t* header() const { return image_.get(); }

    bool Decode() {
        return image_ && opj_decode(codec_.get(), stream_.get(), image_.get()) &&
               opj_end_decompress(codec_.get(), stream_.get());
    }

    // Keeps why the header or the data could not be read: a file cut short (the
    // decoder ran out of bytes, or a box or tile part in it reaches past the end) or
    // damaged data, with OpenJPEG's words.
    bool Fail() const {
        const bool ends_early = input_.asked_past_end ||
                                error_.find("too short") != std::string::npos ||
                                error_.find("stream length") != std::string::npos ||
                                error_.find("bytes remaining") != std::string::npos;
        std::string reason = ends_early ? "JPEG 2000: the file ends early"
                                        : "JPEG 2000: damaged or unsupported data";
        if (!error_.empty()) reason += " (OpenJPEG: " + error_ + ")";
        return detail::Failed(reason);
    }

  private:
    std::string error_;
    Input input_;
    std::unique_ptr<opj_codec_t, CodecDeleter> codec_;
    std::unique_ptr<opj_stream_t, StreamDeleter> stream_;
    std::unique_ptr<opj_image_t, ImageDeleter> image_;
};

// The decoded size, or false with the reason kept (a header that could not be read,
// or a size out of range).
bool Size(const Decoder& decoder, int* width, int* height) {
    const opj_image_t* image = decoder.header();
    if (!image || image->numcomps == 0) return decoder.Fail();
    if (image->x1 <= image->x0 || image->y1 <= image->y0) {
        return detail::Failed(
            detail::SizeOutOfRange(image->x1 > image->x0 ? image->x1 - image->x0 : 0,
                                   image->y1 > image->y0 ? image->y1 - image->y0 : 0));
    }
    uint64_t w = image->x1 - image->x0, h = image->y1 - image->y0;
    if (w > 0x7FFFFFFF || h > 0x7FFFFFFF || w * h > static_cast<uint64_t>(kMaxPixels))
        return detail::Failed(detail::SizeOutOfRange(w, h));
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

// A sample as an unsigned value of its precision (0 to 2^prec - 1).
int64_t Unsigned(const opj_image_comp_t& c, OPJ_INT32 v) {
    int64_t value = v;
    if (c.sgnd) value += int64_t{1} << (c.prec - 1);
    return std::clamp<int64_t>(value, 0, (int64_t{1} << c.prec) - 1);
}

uint8_t Scale8(int64_t value, unsigned prec) {
    if (prec > 8) return static_cast<uint8_t>(value >> (prec - 8));
    return static_cast<uint8_t>(value * 255 / ((int64_t{1} << prec) - 1));
}

// The decoder hands over components as they are stored: YCC (sYCC, as JP2 files
// may declare and as code streams with subsampled chroma are) and CMYK must still
// become RGB, or the page comes out in false colours.
void ToRgb(OPJ_COLOR_SPACE space, const opj_image_comp_t* comps, const int64_t in[4],
           uint8_t out[3]) {
    if (space == OPJ_CLRSPC_SYCC) {
        const unsigned prec = comps[0].prec;
        const int64_t top = (int64_t{1} << prec) - 1, half = int64_t{1} << (prec - 1);
        const double y = static_cast<double>(in[0]);
        const double cb = static_cast<double>(in[1] - half);
        const double cr = static_cast<double>(in[2] - half);
        const double rgb[3] = {y + 1.402 * cr, y - 0.344136 * cb - 0.714136 * cr, y + 1.772 * cb};
        for (int i = 0; i < 3; ++i) {
            out[i] = Scale8(std::clamp<int64_t>(std::llround(rgb[i]), 0, top), prec);
        }
        return;
    }
    if (space == OPJ_CLRSPC_CMYK) {
        uint8_t cmyk[4];
        for (int i = 0; i < 4; ++i) cmyk[i] = Scale8(in[i], comps[i].prec);
        for (int i = 0; i < 3; ++i)
            out[i] = static_cast<uint8_t>((255 - cmyk[i]) * (255 - cmyk[3]) / 255);
        return;
    }
    for (int i = 0; i < 3; ++i) out[i] = Scale8(in[i], comps[i].prec);
}

OPJ_COLOR_SPACE ColourSpace(const opj_image_t* j) {
    // A code stream says nothing of its colours: one whose chroma is subsampled
    // holds YCC.
    if (j->color_space != OPJ_CLRSPC_SYCC && j->numcomps >= 3 && j->comps[0].dx == 1 &&
        j->comps[0].dy == 1 && (j->comps[1].dx != 1 || j->comps[1].dy != 1) &&
        (j->color_space == OPJ_CLRSPC_UNSPECIFIED || j->color_space == OPJ_CLRSPC_UNKNOWN)) {
        return OPJ_CLRSPC_SYCC;
    }
    if (j->color_space == OPJ_CLRSPC_CMYK && j->numcomps < 4) return OPJ_CLRSPC_SRGB;
    return j->color_space;
}

}  // namespace

bool Jpeg2000ReadHeader(const std::string& data, bool jp2, ImageHeader* header) {
    Decoder decoder(data, jp2);
    int w = 0, h = 0;
    if (!Size(decoder, &w, &h)) return false;
    header->width = w;
    header->height = h;
    header->xdpi = header->ydpi = 0;
    header->bits_per_pixel = decoder.header()->numcomps >= 3 ? 24 : 8;
    header->frames = 1;
    return true;
}

bool Jpeg2000Load(const std::string& data, bool jp2, Image* image) {
    image->Clear();
    Decoder decoder(data, jp2);
    int w = 0, h = 0;
    if (!Size(decoder, &w, &h)) return false;
    if (!decoder.Decode()) return decoder.Fail();
    const opj_image_t* j = decoder.header();
    const OPJ_COLOR_SPACE space = ColourSpace(j);
    const unsigned colours = j->numcomps >= 3 ? 3 : 1;
    const unsigned stored = space == OPJ_CLRSPC_CMYK ? 4 : colours;
    const bool has_alpha = j->numcomps == stored + 1;
    for (unsigned c = 0; c < stored + (has_alpha ? 1 : 0); ++c) {
        const opj_image_comp_t& comp = j->comps[c];
        if (!comp.data || comp.w == 0 || comp.h == 0 || comp.prec < 1 || comp.prec > 31) {
            return decoder.Fail();
        }
    }
    if (!image->Allocate(w, h, colours == 3 ? 24 : 8)) return false;
    std::vector<uint8_t> alpha;
    if (has_alpha) alpha.resize(static_cast<size_t>(w) * h);
    // Subsampled components are stretched over the full grid.
    auto sample = [&](unsigned c, int x, int y) {
        const opj_image_comp_t& comp = j->comps[c];
        size_t cx = std::min<size_t>(static_cast<size_t>(x) * comp.w / w, comp.w - 1);
        size_t cy = std::min<size_t>(static_cast<size_t>(y) * comp.h / h, comp.h - 1);
        return Unsigned(comp, comp.data[cy * comp.w + cx]);
    };
    for (int y = 0; y < h; ++y) {
        uint8_t* out = image->row(y);
        for (int x = 0; x < w; ++x) {
            if (colours == 1) {
                out[x] = Scale8(sample(0, x, y), j->comps[0].prec);
            } else {
                int64_t in[4] = {};
                for (unsigned c = 0; c < stored; ++c) in[c] = sample(c, x, y);
                ToRgb(space, j->comps, in, out + x * 3);
            }
            if (has_alpha) {
                alpha[static_cast<size_t>(y) * w + x] =
                    Scale8(sample(stored, x, y), j->comps[stored].prec);
            }
        }
    }
    image->set_alpha(std::move(alpha));
    return true;
}

}  // namespace tess::imaging::codecs
