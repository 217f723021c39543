// PNG through libpng for the kinds whose decoded image is plain: 8-bit grey (the
// grey ramp), RGB and RGBA (24 bits, alpha kept apart when any pixel is
// translucent), 1-bit grey (black and white) and palette images (their palette at
// the depth its size gives, a grey palette of 8 bits becoming grey values), all
// without a transparency chunk and with 8-bit samples at most. Rows are decoded
// in place. Other kinds (16-bit samples, 2- and 4-bit grey, grey with alpha,
// transparency chunks) are left to the codec module's reader.
//
// libpng reports errors by jumping back to the setjmp of the call in progress; no
// object with a destructor lives between that setjmp and the jump.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "imaging/codecs.h"
#include "imaging/memory_cursor.h"

namespace tess::imaging::detail {

namespace {

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* src = static_cast<MemoryCursor*>(png_get_io_ptr(png));
    if (length > src->remaining()) png_error(png, "the file ends early");
    src->Read(out, length);
}

struct Errors {
    char message[200];
};

void OnError(png_structp png, png_const_charp message) {
    auto* e = static_cast<Errors*>(png_get_error_ptr(png));
    std::snprintf(e->message, sizeof e->message, "%s", message ? message : "libpng error");
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// What the header says, and how the image will hold it.
struct Layout : PlainFacts {
    int bitDepth = 0, colourType = 0, interlace = 0;
    bool greyValues = false;  // palette indices stored as their grey value
    std::vector<Rgb> palette;
};

// Fills `layout` from the header; false when the kind is not one of ours.
bool Classify(png_structp png, png_infop info, Layout* layout) {
    Layout& l = *layout;
    png_uint_32 width = 0, height = 0;
    png_get_IHDR(png, info, &width, &height, &l.bitDepth, &l.colourType, &l.interlace, nullptr,
                 nullptr);
    l.width = width;
    l.height = height;
    if (png_get_valid(png, info, PNG_INFO_tRNS)) return false;
    png_uint_32 xppu = 0, yppu = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &xppu, &yppu, &unit) && unit == PNG_RESOLUTION_METER) {
        // Dots per centimetre, then per inch.
        l.xdpi = xppu / 100.0 * 2.54;
        l.ydpi = yppu / 100.0 * 2.54;
    }
    switch (l.colourType) {
        case PNG_COLOR_TYPE_GRAY:
            if (l.bitDepth == 8) {
                l.depth = 8;
            } else if (l.bitDepth == 1) {
                l.depth = 1;
                l.palette = {{0, 0, 0}, {255, 255, 255}};
            } else {
                return false;
            }
            return true;
        case PNG_COLOR_TYPE_RGB:
        case PNG_COLOR_TYPE_RGB_ALPHA:
            if (l.bitDepth != 8) return false;
            l.depth = 24;
            return true;
        case PNG_COLOR_TYPE_PALETTE: {
            png_colorp entries = nullptr;
            int count = 0;
            if (!png_get_PLTE(png, info, &entries, &count) || count <= 0 || count > 256)
                return false;
            l.depth = PaletteDepth(static_cast<size_t>(count));
            bool grey = true;
            for (int i = 0; i < count; ++i) {
                l.palette.push_back({entries[i].red, entries[i].green, entries[i].blue});
                grey = grey && entries[i].red == entries[i].green &&
                       entries[i].green == entries[i].blue;
            }
            l.greyValues = l.depth == 8 && grey;
            l.palette.resize(size_t{1} << l.depth);
            return true;
        }
        default:
            return false;
    }
}

struct Reader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    Errors errors{};
    MemoryCursor source;
    ~Reader() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

// Creates the structures and reads the header; false with errors.message set.
bool Start(Reader* r, const std::string& data) {
    r->source = MemoryCursor(data);
    r->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r->errors, OnError, OnWarning);
    if (r->png) r->info = png_create_info_struct(r->png);
    if (!r->png || !r->info) {
        std::snprintf(r->errors.message, sizeof r->errors.message, "out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(r->png))) return false;
    png_set_user_limits(r->png, 1u << 24, 1u << 24);
    png_set_chunk_malloc_max(r->png, 8u << 20);
    png_set_read_fn(r->png, &r->source, ReadFromMemory);
    png_read_info(r->png, r->info);
    return true;
}

// Asks for one byte a palette index and for the passes of interlaced images put
// together; the bytes of one decoded row in `*stride`.
bool PrepareRows(Reader* r, bool palette, size_t* stride) {
    if (setjmp(png_jmpbuf(r->png))) return false;
    if (palette) png_set_packing(r->png);
    png_set_interlace_handling(r->png);
    png_read_update_info(r->png, r->info);
    *stride = png_get_rowbytes(r->png, r->info);
    return true;
}

// The rows, decoded into place; the row pointers are made by the caller, so
// nothing here needs a destructor.
bool ReadRows(Reader* r, png_bytep* rows) {
    if (setjmp(png_jmpbuf(r->png))) return false;
    png_read_image(r->png, rows);
    png_read_end(r->png, nullptr);
    return true;
}

// Moves the decoded samples into the image's layout where it differs from the
// PNG's: alpha out of RGBA rows, palette indices packed to the palette's depth or
// replaced by their grey value.
void Rearrange(const Layout& l, const std::vector<uint8_t>& rgba, size_t rgbaStride, Image* image) {
    std::vector<uint8_t> alpha;
    bool translucent = false;
    if (l.colourType == PNG_COLOR_TYPE_RGB_ALPHA) alpha.resize(size_t{l.width} * l.height);
    for (uint32_t y = 0; y < l.height; ++y) {
        uint8_t* row = image->row(static_cast<int>(y));
        if (l.colourType == PNG_COLOR_TYPE_RGB_ALPHA) {
            const uint8_t* in = rgba.data() + y * rgbaStride;
            for (uint32_t x = 0; x < l.width; ++x) {
                std::memcpy(row + x * 3, in + x * 4, 3);
                alpha[size_t{y} * l.width + x] = in[x * 4 + 3];
                translucent = translucent || in[x * 4 + 3] != 255;
            }
        } else if (l.colourType == PNG_COLOR_TYPE_PALETTE) {
            StoreIndexRow(rgba.data() + y * rgbaStride, l.width, l.depth,  // one index a byte
                          l.greyValues ? l.palette.data() : nullptr, row);
        }
    }
    if (translucent) image->set_alpha(std::move(alpha));
}

}  // namespace

DirectRead PngReadHeader(const std::string& data, ImageHeader* header) {
    Reader r;
    if (!Start(&r, data)) return DirectRead::kNotMine;
    Layout l;
    if (!Classify(r.png, r.info, &l)) return DirectRead::kNotMine;
    return HeaderFromFacts(l, header);
}

DirectRead PngLoad(const std::string& data, Image* image) {
    image->Clear();
    Reader r;
    if (!Start(&r, data)) return DirectRead::kNotMine;
    Layout l;
    if (!Classify(r.png, r.info, &l)) return DirectRead::kNotMine;
    if (!AllocateForFacts(l, image)) return DirectRead::kFailed;
    if (!l.palette.empty() && !l.greyValues) image->set_palette(l.palette);

    // Grey, 1-bit grey and RGB rows are the image's rows as they stand; RGBA rows
    // and palette indices (one a byte) go through a buffer of the page first.
    const bool direct = l.colourType == PNG_COLOR_TYPE_GRAY || l.colourType == PNG_COLOR_TYPE_RGB;
    size_t stride = 0;
    if (!PrepareRows(&r, l.colourType == PNG_COLOR_TYPE_PALETTE, &stride)) {
        image->Clear();
        Failed(std::string("PNG: ") + r.errors.message);
        return DirectRead::kFailed;
    }
    std::vector<uint8_t> buffer;
    if (!direct) buffer.resize(stride * l.height);
    std::vector<png_bytep> rows(l.height);
    for (uint32_t y = 0; y < l.height; ++y)
        rows[y] = direct ? image->row(static_cast<int>(y)) : buffer.data() + y * stride;
    if (!ReadRows(&r, rows.data())) {
        image->Clear();
        Failed(std::string("PNG: ") + r.errors.message);
        return DirectRead::kFailed;
    }
    if (!direct) Rearrange(l, buffer, stride, image);
    image->set_dpi(l.xdpi, l.ydpi);
    image->set_source(1, 0);
    return DirectRead::kDone;
}

}  // namespace tess::imaging::detail
