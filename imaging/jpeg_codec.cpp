// JPEG through libjpeg-turbo: the encoder of every JPEG the library saves, and the
// decoder of grey and colour JPEG files. The encoder takes the image's rows as they
// are and writes the file through a small buffer, so nothing of the page is copied;
// its settings (quality tables scaled by the quality, 2x2 chroma subsampling below
// quality 90, optimised Huffman tables, a JFIF header with the resolution in whole
// dots per inch) are fixed, so a page always encodes to the same bytes.
//
// libjpeg reports errors through a callback that must not return: it jumps back to
// the setjmp of the call in progress. No object with a destructor lives between that
// setjmp and the jump, so nothing is skipped.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "imaging/codecs.h"
#include "platform/files.h"

namespace tess::imaging::detail {

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    // The warning that shows the decoded picture is not the file's (see KeepDamage);
    // empty when there was none.
    char damage[JMSG_LENGTH_MAX];
    bool ends_early;  // the data ran out before the end-of-image marker
};

[[noreturn]] void JumpOnError(j_common_ptr info) {
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

// libjpeg only warns when the data ends before the picture does (it makes up the
// missing blocks in flat grey) or when the coded data is damaged (the blocks after
// the damage come out wrong): the image it then hands back is not the file's
// picture, so the first such warning is kept and the load refused with it. Other
// warnings (stray bytes between markers, an unknown JFIF revision) leave the
// picture whole and are not kept; trace messages (level 0 and up) neither.
void KeepDamage(j_common_ptr info, int level) {
    if (level >= 0) return;
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    const int code = info->err->msg_code;
    const bool ends = code == JWRN_JPEG_EOF;
    if (!ends && code != JWRN_HIT_MARKER && code != JWRN_HUFF_BAD_CODE &&
        code != JWRN_ARITH_BAD_CODE && code != JWRN_MUST_RESYNC)
        return;
    // The end of the data tells the cause best: the damage a cut leaves follows it.
    if (err->damage[0] && (err->ends_early || !ends)) return;
    (*info->err->format_message)(info, err->damage);
    err->ends_early = ends;
}

// Makes the kept warning the failure: "JPEG: the file ends early (libjpeg:
// Premature end of JPEG file)". Answers false.
bool FailedOnDamage(const ErrorManager& err) {
    return Failed(std::string("JPEG: ") +
                  (err.ends_early ? "the file ends early" : "damaged data") +
                  " (libjpeg: " + err.damage + ")");
}

void SetUpErrors(ErrorManager* err) {
    jpeg_std_error(&err->pub);
    err->pub.error_exit = JumpOnError;
    err->pub.emit_message = KeepDamage;
    err->message[0] = 0;
    err->damage[0] = 0;
    err->ends_early = false;
}

// ---- encoding ----

// Writes the compressed bytes to the output file through a buffer of its own.
struct FileDestination {
    jpeg_destination_mgr pub;
    platform::OutputFile* out;
    JOCTET* buffer;
    size_t size;
};

void InitDestination(j_compress_ptr c) {
    auto* d = reinterpret_cast<FileDestination*>(c->dest);
    d->pub.next_output_byte = d->buffer;
    d->pub.free_in_buffer = d->size;
}

boolean EmptyBuffer(j_compress_ptr c) {
    auto* d = reinterpret_cast<FileDestination*>(c->dest);
    if (!d->out->Write(d->buffer, d->size)) ERREXIT(c, JERR_FILE_WRITE);
    d->pub.next_output_byte = d->buffer;
    d->pub.free_in_buffer = d->size;
    return TRUE;
}

void TermDestination(j_compress_ptr c) {
    auto* d = reinterpret_cast<FileDestination*>(c->dest);
    const size_t used = d->size - d->pub.free_in_buffer;
    if (used > 0 && !d->out->Write(d->buffer, used)) ERREXIT(c, JERR_FILE_WRITE);
}

UINT16 Density(double dpi) {
    return dpi >= 65535 ? 65535 : static_cast<UINT16>(dpi);
}

struct Encoder {
    jpeg_compress_struct c;
    ErrorManager err;
    FileDestination dest;
};

// The libjpeg calls of one encode; false with err.message set on failure. Only
// plain data lives in this frame.
bool RunEncoder(Encoder* e, const Image& image, int quality, bool grey) {
    if (setjmp(e->err.jump)) {
        jpeg_destroy_compress(&e->c);
        return false;
    }
    e->c.err = &e->err.pub;
    jpeg_create_compress(&e->c);
    e->c.dest = &e->dest.pub;
    e->c.image_width = static_cast<JDIMENSION>(image.width());
    e->c.image_height = static_cast<JDIMENSION>(image.height());
    e->c.input_components = grey ? 1 : 3;
    e->c.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&e->c);
    jpeg_set_quality(&e->c, quality, TRUE);
    // From quality 90 up the colour is kept at full resolution, as the files
    // always had it.
    if (quality >= 90) {
        for (int i = 0; i < e->c.num_components; ++i)
            e->c.comp_info[i].h_samp_factor = e->c.comp_info[i].v_samp_factor = 1;
    }
    e->c.optimize_coding = TRUE;
    // Whole dots per inch, cut (not rounded); 72 when the image has no resolution.
    const bool dpi = image.xdpi() > 0 && image.ydpi() > 0;
    e->c.write_JFIF_header = TRUE;
    e->c.density_unit = 1;
    e->c.X_density = dpi ? Density(image.xdpi()) : 72;
    e->c.Y_density = dpi ? Density(image.ydpi()) : 72;
    jpeg_start_compress(&e->c, TRUE);
    while (e->c.next_scanline < e->c.image_height) {
        // libjpeg only reads the rows, whatever its prototype says.
        JSAMPROW row = const_cast<JSAMPROW>(image.row(static_cast<int>(e->c.next_scanline)));
        jpeg_write_scanlines(&e->c, &row, 1);
    }
    jpeg_finish_compress(&e->c);
    jpeg_destroy_compress(&e->c);
    return true;
}

// ---- decoding ----

struct Decoder {
    jpeg_decompress_struct d;
    ErrorManager err;
};

// Reads the header of `data`; false with err.message set when it is not a JPEG
// stream libjpeg can read. The decoder is left created: destroy it.
bool ReadJpegHeader(Decoder* dec, const std::string& data) {
    if (setjmp(dec->err.jump)) return false;
    dec->d.err = &dec->err.pub;
    jpeg_create_decompress(&dec->d);
    jpeg_mem_src(&dec->d, reinterpret_cast<const unsigned char*>(data.data()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&dec->d, TRUE);
    return true;
}

// Resolution as the JFIF header gives it; 0 without a unit (an aspect ratio only).
void JfifDpi(const jpeg_decompress_struct& d, double* x, double* y) {
    *x = *y = 0;
    if (!d.saw_JFIF_marker || d.X_density == 0 || d.Y_density == 0) return;
    const double scale = d.density_unit == 1 ? 1 : d.density_unit == 2 ? 2.54 : 0;
    *x = d.X_density * scale;
    *y = d.Y_density * scale;
}

bool DecodeRows(Decoder* dec, Image* image) {
    if (setjmp(dec->err.jump)) return false;
    jpeg_start_decompress(&dec->d);
    while (dec->d.output_scanline < dec->d.output_height) {
        JSAMPROW row = image->row(static_cast<int>(dec->d.output_scanline));
        jpeg_read_scanlines(&dec->d, &row, 1);
    }
    jpeg_finish_decompress(&dec->d);
    return true;
}

PlainFacts Facts(const jpeg_decompress_struct& d) {
    PlainFacts f;
    f.width = d.image_width;
    f.height = d.image_height;
    JfifDpi(d, &f.xdpi, &f.ydpi);
    f.depth = d.num_components == 1 ? 8 : 24;
    return f;
}

// What a header libjpeg did not take comes to: kFailed, with the reason, when the
// data ended inside it (no other reader can take that one either); else kNotMine.
DirectRead HeaderCutShort(const ErrorManager& err) {
    if (!err.ends_early) return DirectRead::kNotMine;
    FailedOnDamage(err);
    return DirectRead::kFailed;
}

// Grey and colour (YCbCr or RGB) streams of 8-bit samples; CMYK and YCCK files go
// to the image library's own reader, which knows their conventions.
bool DirectlyDecodable(const jpeg_decompress_struct& d) {
    return d.data_precision == 8 &&
           ((d.num_components == 1 && d.jpeg_color_space == JCS_GRAYSCALE) ||
            (d.num_components == 3 &&
             (d.jpeg_color_space == JCS_YCbCr || d.jpeg_color_space == JCS_RGB)));
}

}  // namespace

bool JpegEncodeFile(const Image& image, int quality, const std::string& path) {
    const bool grey = image.bits_per_pixel() == 8 && image.IsGreyRamp();
    if (!grey && image.bits_per_pixel() != 24) return Failed("only grey and RGB images are JPEG");
    platform::OutputFile out;
    if (!out.Open(path)) return FailedWriting(path, "cannot create", out.error());
    std::vector<JOCTET> buffer(size_t{1} << 16);
    Encoder e{};
    SetUpErrors(&e.err);
    e.dest.pub.init_destination = InitDestination;
    e.dest.pub.empty_output_buffer = EmptyBuffer;
    e.dest.pub.term_destination = TermDestination;
    e.dest.out = &out;
    e.dest.buffer = buffer.data();
    e.dest.size = buffer.size();
    if (!RunEncoder(&e, image, quality, grey))
        return out.failed() ? FailedWriting(path, "cannot write", out.error())
                            : Failed(e.err.message);
    return out.Close() || FailedWriting(path, "cannot write", out.error());
}

DirectRead JpegReadHeader(const std::string& data, ImageHeader* header) {
    Decoder dec{};
    SetUpErrors(&dec.err);
    // A stream libjpeg cannot read at all may still be one the module knows.
    const bool mine = ReadJpegHeader(&dec, data) && DirectlyDecodable(dec.d);
    const DirectRead read = mine ? HeaderFromFacts(Facts(dec.d), header) : HeaderCutShort(dec.err);
    jpeg_destroy_decompress(&dec.d);
    return read;
}

DirectRead JpegLoad(const std::string& data, Image* image) {
    image->Clear();
    Decoder dec{};
    SetUpErrors(&dec.err);
    if (!ReadJpegHeader(&dec, data) || !DirectlyDecodable(dec.d)) {
        jpeg_destroy_decompress(&dec.d);
        return HeaderCutShort(dec.err);
    }
    const PlainFacts facts = Facts(dec.d);
    dec.d.out_color_space = facts.depth == 8 ? JCS_GRAYSCALE : JCS_RGB;
    bool ok = AllocateForFacts(facts, image) && DecodeRows(&dec, image);
    jpeg_destroy_decompress(&dec.d);
    if (ok && dec.err.damage[0]) ok = FailedOnDamage(dec.err);
    if (!ok) {
        image->Clear();
        if (LastImageFailure().empty()) Failed(dec.err.message);
        return DirectRead::kFailed;
    }
    image->set_dpi(facts.xdpi, facts.ydpi);
    image->set_source(1, 0);
    return DirectRead::kDone;
}

}  // namespace tess::imaging::detail
