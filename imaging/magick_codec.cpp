// Formats read through GraphicsMagick. Its C interface is used, so its problems
// arrive as ExceptionInfo records rather than C++ exceptions: a warning that comes
// with a whole image is success, an error is failure, and nothing is thrown.
#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// clang-format off
#include <magick/api.h>
// clang-format on

#include "common/lower.h"
#include "imaging/codec_module.h"
#include "imaging/codecs.h"

namespace tess::imaging::codecs {

namespace {

using MagickImage = ::Image;

struct InfoDeleter {
    void operator()(::ImageInfo* p) const { ::DestroyImageInfo(p); }
};
struct ListDeleter {
    void operator()(MagickImage* p) const { ::DestroyImageList(p); }
};
using InfoPtr = std::unique_ptr<::ImageInfo, InfoDeleter>;
using ListPtr = std::unique_ptr<MagickImage, ListDeleter>;

class Exception {
  public:
    Exception() { ::GetExceptionInfo(&info_); }
    ~Exception() { ::DestroyExceptionInfo(&info_); }
    Exception(const Exception&) = delete;
    Exception& operator=(const Exception&) = delete;
    ::ExceptionInfo* get() { return &info_; }
    bool is_error() const { return info_.severity >= ::ErrorException; }
    ::ExceptionType severity() const { return info_.severity; }
    // The library's words: its reason and, where it gave one, the detail.
    std::string text() const {
        std::string t = info_.reason ? info_.reason : "";
        if (info_.description && *info_.description)
            t += std::string(" (") + info_.description + ")";
        return t;
    }

  private:
    ::ExceptionInfo info_;
};

// The coders GraphicsMagick may use at all: those the image library and the
// converter libraries ask for by name, and those that these call in turn (icons and
// cursors hold DIBs, CALS its Group 4 data as TIFF). Every other coder is removed
// before the first read, so that no file, nor an image embedded in one, can reach a
// vector or script format that reads other files (MVG, MSL, SVG, TXT, ...).
constexpr const char* kCoders[] = {
    "ART",    "AVS",   "BMP",  "CALS", "CUR",  "DCM", "DCX", "DPX",  "FAX", "FITS", "GIF", "ICO",
    "ICODIB", "JBG",   "JNG",  "JPEG", "MAT",  "MNG", "OTB", "PALM", "PCD", "PCX",  "PDB", "PICT",
    "PIX",    "PNG",   "PNM",  "PWP",  "RLA",  "RLE", "SCT", "SFW",  "SGI", "SUN",  "TGA", "TIFF",
    "TIM",    "VICAR", "VIFF", "WBMP", "WEBP", "WMF", "XBM", "XCF",  "XPM", "XWD",
};

// False when the list of coders could not be read, and so not limited.
bool KeepOnlyOurCoders() {
    Exception ex;
    ::MagickInfo** all = ::GetMagickInfoArray(ex.get());
    if (!all) return false;
    std::vector<std::string> others;
    for (::MagickInfo** m = all; *m; ++m) {
        const char* name = (*m)->name;
        if (std::none_of(std::begin(kCoders), std::end(kCoders),
                         [name](const char* ours) { return std::strcmp(ours, name) == 0; }))
            others.emplace_back(name);
    }
    std::free(all);
    for (const std::string& name : others) ::UnregisterMagickInfo(name.c_str());
    return true;
}

// No outside program is ever started (Ghostscript for PostScript, or any other
// delegate), and nothing is fetched from a URL; the library's own temporary files
// may be written and read.
MagickPassFail ConfirmAccess(const ::ConfirmAccessMode mode, const char* path,
                             ::ExceptionInfo* exception) {
    if (mode == ::FileReadConfirmAccessMode || mode == ::FileWriteConfirmAccessMode)
        return MagickPass;
    ::ThrowException(exception, ::DelegateError, "no outside program or URL is used", path);
    return MagickFail;
}

// False, with the reason kept, when the library could not be limited to our coders:
// it then reads nothing.
bool InitOnce() {
    static std::once_flag once;
    static bool limited = false;
    std::call_once(once, [] {
        // The programs keep their own signal handling: the library must not install
        // handlers that end the process on SIGINT or SIGTERM.
        Exception ex;
        ::InitializeMagickEx(nullptr, MAGICK_OPT_NO_SIGNAL_HANDER, ex.get());
        ::MagickSetConfirmAccessHandler(ConfirmAccess);
        limited = KeepOnlyOurCoders();
        ::SetMagickResourceLimit(::PixelsResource, static_cast<magick_int64_t>(kMaxPixels));
        // One thread: the frames here are small, and the library's worker threads
        // spin while they wait, which on a busy machine costs far more than they save.
        ::SetMagickResourceLimit(::ThreadsResource, 1);
    });
    return limited || detail::Failed("GraphicsMagick's list of coders could not be read");
}

// An ImageInfo whose coder is fixed by the "NAME:" prefix, so GraphicsMagick does
// not look at the data to choose another one.
InfoPtr MakeInfo(const char* magick) {
    InfoPtr info(::CloneImageInfo(nullptr));
    if (!info) return nullptr;
    std::snprintf(info->filename, sizeof info->filename, "%s:", magick);
    std::snprintf(info->magick, sizeof info->magick, "%s", magick);
    return info;
}

// What a file's kind is called: the coder's name, where it is not one the files of
// the kind go by.
std::string KindName(const char* magick) {
    if (std::strcmp(magick, "SUN") == 0) return "Sun raster";
    return magick;
}

bool ContainsAny(const std::string& text, std::initializer_list<const char*> parts) {
    return std::any_of(parts.begin(), parts.end(),
                       [&](const char* part) { return text.find(part) != std::string::npos; });
}

// Whether the library's words (in lower case) say the data ran out before the image
// did.
bool SaysItEndsEarly(const std::string& lower) {
    return ContainsAny(lower, {"end-of-file", "end of file", "insufficient image data",
                               "not enough", "premature end of jpeg file"});
}

// Whether a warning that came with an image says its pixels are not all the file's:
// the data ended before the picture did (the coders fill the rest in), or libjpeg
// found its coded data damaged (the blocks after the damage come out wrong). Other
// warnings (an unknown tag, stray bytes between JPEG markers) leave the picture whole.
bool PictureNotWhole(const Exception& ex) {
    if (ex.severity() < ::WarningException) return false;
    const std::string lower = common::Lower(ex.text());
    return SaysItEndsEarly(lower) ||
           ContainsAny(lower, {"premature end of data segment", "bad huffman code",
                               "bad arithmetic code", "instead of rst"});
}

// What GraphicsMagick's words say of the file, in plain words.
std::string PlainCause(const Exception& ex, const std::string& words) {
    const std::string lower = common::Lower(words);
    if (SaysItEndsEarly(lower)) return "the file ends early";
    const int kind = static_cast<int>(ex.severity()) % 100;  // the class, whatever the level
    if (kind == ::ResourceLimitBase || ContainsAny(lower, {"memory"}))
        return "too large to read with the memory allowed";
    if (ContainsAny(lower, {"unsupported", "not supported", "unrecognized"}))
        return "a kind of image this program cannot decode";
    if (ContainsAny(lower, {"header", "image size", "dimensions"})) return "damaged header";
    // The words of the decoding libraries the coders use (libpng's "invalid chunk
    // type", "CRC error") name damage too.
    if (kind == ::CorruptImageBase || ContainsAny(lower, {"invalid", "corrupt", "crc", "bad "}))
        return "damaged data";
    return "the image cannot be read";
}

// A FITS file whose primary header gives no axes holds no image there (its
// pictures, if any, lie in extensions, which are not read): the library only finds
// too little data for one.
bool FitsWithoutPrimaryImage(const std::string& data) {
    for (size_t card = 0; card + 80 <= data.size() && card < 2880 * 4; card += 80) {
        const std::string_view text(data.data() + card, 80);
        if (text.substr(0, 8) == "END     ") return false;
        if (text.substr(0, 10) == "NAXIS   = ") {
            // A fixed-format integer: right-justified in columns 11 to 30.
            const std::string_view value = text.substr(10, 20);
            const size_t first = value.find_first_not_of(' ');
            return first != std::string_view::npos &&
                   value.substr(first, value.find_last_not_of(' ') - first + 1) == "0";
        }
    }
    return false;
}

// Why `magick`'s reader failed on `data`: the kind of file and a plain cause, then
// GraphicsMagick's own words ("Sun raster: damaged header (GraphicsMagick:
// Improper image header)").
std::string MagickFailure(const char* magick, const std::string& data, const Exception& ex) {
    const std::string words = ex.text();
    if (words.empty()) return KindName(magick) + ": no image could be read";
    const std::string cause =
        std::strcmp(magick, "FITS") == 0 && FitsWithoutPrimaryImage(data)
            ? "its primary header holds no image (NAXIS = 0), and images in extensions are "
              "not read"
            : PlainCause(ex, words);
    return KindName(magick) + ": " + cause + " (GraphicsMagick: " + words + ")";
}

// Reads (or pings) the list; a warning with a whole image is success.
ListPtr ReadList(const std::string& data, const char* magick, bool ping, bool first_only) {
    if (!InitOnce() || data.empty()) return nullptr;
    InfoPtr info = MakeInfo(magick);
    if (!info) return nullptr;
    if (first_only) {
        info->subimage = 0;
        info->subrange = 1;
    }
    Exception ex;
    MagickImage* list = ping ? ::PingBlob(info.get(), data.data(), data.size(), ex.get())
                             : ::BlobToImage(info.get(), data.data(), data.size(), ex.get());
    ListPtr result(list);
    if (!result || result->columns == 0 || result->rows == 0 ||
        (!ping && (ex.is_error() || PictureNotWhole(ex)))) {
        // A decoder error after a complete first frame still leaves usable pixels, but
        // one that gave up half-way leaves garbage: treat every error as failure, and
        // every warning that the picture is not whole.
        detail::Failed(MagickFailure(magick, data, ex));
        return nullptr;
    }
    return result;
}

// Without a unit the values are only an aspect ratio (a PNG pHYs chunk of unit 0
// says 1 x 1): no resolution at all, not one dot per inch.
double Dpi(double value, ::ResolutionType units) {
    if (value <= 0 || units == ::UndefinedResolution) return 0;
    return units == ::PixelsPerCentimeterResolution ? value * 2.54 : value;
}

int PaletteDepth(unsigned long colors) {
    return colors <= 2 ? 1 : colors <= 16 ? 4 : 8;
}

bool IsGrey(const ::PixelPacket& p) {
    return p.red == p.green && p.green == p.blue;
}

uint8_t Char(::Quantum q) {
    return static_cast<uint8_t>(ScaleQuantumToChar(q));
}

// One CMYK pixel as RGB. The library hands out CMYK as ink amounts, having taken
// every CMYK JPEG's samples as stored inverted (as Adobe's APP14 marker says);
// `plain_cmyk` undoes that for a file whose samples are the ink amounts themselves.
void CmykToRgb(const ::PixelPacket& p, bool plain_cmyk, uint8_t* rgb) {
    const auto ink = [plain_cmyk](::Quantum q) {
        const unsigned v = Char(q);
        return plain_cmyk ? 255 - v : v;
    };
    const unsigned k = ink(p.opacity);
    rgb[0] = static_cast<uint8_t>((255 - ink(p.red)) * (255 - k) / 255);
    rgb[1] = static_cast<uint8_t>((255 - ink(p.green)) * (255 - k) / 255);
    rgb[2] = static_cast<uint8_t>((255 - ink(p.blue)) * (255 - k) / 255);
}

// Copies one GraphicsMagick frame into our buffer in the 1/4/8/24 model.
bool ToImage(MagickImage* frame, Image* image, bool plain_cmyk = false) {
    const unsigned long w = frame->columns, h = frame->rows;
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
    if (static_cast<uint64_t>(w) * h > static_cast<uint64_t>(kMaxPixels)) return false;
    Exception ex;
    // CMYK keeps its black in the opacity channel: it is no alpha.
    const bool cmyk = frame->colorspace == ::CMYKColorspace;
    const bool pseudo = !cmyk && frame->storage_class == ::PseudoClass && frame->colormap &&
                        frame->colors > 0 && frame->colors <= 256;
    bool all_grey_palette = pseudo;
    for (unsigned long i = 0; pseudo && i < frame->colors; ++i) {
        all_grey_palette = all_grey_palette && IsGrey(frame->colormap[i]);
    }
    // Direct-colour frames (and palettes too large for 8 bits, such as 16-bit grey
    // PNG) that the coder read as grey become grey images. An RGB file whose pixels
    // merely happen to be grey stays 24 bits, as its header says.
    bool grey_direct = !pseudo && !cmyk && frame->is_grayscale;
    for (unsigned long y = 0; grey_direct && y < h; ++y) {
        const ::PixelPacket* px =
            ::AcquireImagePixels(frame, 0, static_cast<long>(y), w, 1, ex.get());
        if (!px) return false;
        for (unsigned long x = 0; grey_direct && x < w; ++x) grey_direct = IsGrey(px[x]);
    }

    // Palettes keep the depth their colour count gives, as the header reports it: a
    // 16-colour grey bitmap is 4 bits; 8-bit grey palettes become the grey ramp.
    const int depth = pseudo ? PaletteDepth(frame->colors) : (grey_direct ? 8 : 24);
    if (!image->Allocate(static_cast<int>(w), static_cast<int>(h), depth)) return false;
    bool grey_indices = pseudo && depth == 8 && all_grey_palette;
    if (pseudo && !grey_indices) {
        std::vector<Rgb> palette(size_t{1} << depth);
        for (unsigned long i = 0; i < frame->colors; ++i) {
            const auto& c = frame->colormap[i];
            palette[i] = {Char(c.red), Char(c.green), Char(c.blue)};
        }
        image->set_palette(std::move(palette));
    }

    std::vector<uint8_t> alpha;
    if (frame->matte && !cmyk) alpha.resize(static_cast<size_t>(w) * h);
    bool translucent = false;
    for (unsigned long y = 0; y < h; ++y) {
        const ::PixelPacket* px =
            ::AcquireImagePixels(frame, 0, static_cast<long>(y), w, 1, ex.get());
        if (!px) return false;
        const ::IndexPacket* idx = pseudo ? ::AccessImmutableIndexes(frame) : nullptr;
        if (pseudo && !idx) return false;
        uint8_t* out = image->row(static_cast<int>(y));
        for (unsigned long x = 0; x < w; ++x) {
            if (pseudo) {
                unsigned i = idx[x] < frame->colors ? idx[x] : 0;
                if (grey_indices) {
                    out[x] = Char(frame->colormap[i].red);
                } else if (depth == 8) {
                    out[x] = static_cast<uint8_t>(i);
                } else if (depth == 4) {
                    out[x / 2] |= static_cast<uint8_t>(x % 2 ? i : i << 4);
                } else if (i) {
                    out[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
                }
            } else if (cmyk) {
                CmykToRgb(px[x], plain_cmyk, out + x * 3);
            } else if (depth == 8) {
                out[x] = Char(px[x].red);
            } else {
                out[x * 3] = Char(px[x].red);
                out[x * 3 + 1] = Char(px[x].green);
                out[x * 3 + 2] = Char(px[x].blue);
            }
            if (!alpha.empty()) {
                uint8_t a = static_cast<uint8_t>(255 - Char(px[x].opacity));
                alpha[y * w + x] = a;
                translucent = translucent || a != 255;
            }
        }
    }
    if (translucent) image->set_alpha(std::move(alpha));
    image->set_dpi(Dpi(frame->x_resolution, frame->units), Dpi(frame->y_resolution, frame->units));
    return true;
}

// Whether frames 0 to `last` (every frame when `last` is negative) may be decoded
// together. Reading frame n decodes the frames before it as well, and a frame may be
// far larger than the first one or the canvas, so the header of the first frame says
// nothing about the rest: each pinged frame is counted, at least at the canvas size
// that coalescing gives it.
bool FramesFit(const std::string& data, const char* magick, long last) {
    ListPtr list = ReadList(data, magick, true, false);
    if (!list) return false;
    const MagickImage* first = list.get();
    const uint64_t canvas =
        std::max<uint64_t>(static_cast<uint64_t>(first->columns) * first->rows,
                           static_cast<uint64_t>(first->page.width) * first->page.height);
    const uint64_t limit = 2 * static_cast<uint64_t>(kMaxPixels);
    uint64_t total = 0;
    long index = 0;
    for (const MagickImage* f = first; f; f = f->next, ++index) {
        if (last >= 0 && index > last) return true;
        const uint64_t own = static_cast<uint64_t>(f->columns) * f->rows;
        total += std::max(own, canvas);
        if (own > static_cast<uint64_t>(kMaxPixels) || total > limit) return false;
    }
    return last < index;
}

}  // namespace

bool MagickReadHeader(const std::string& data, const char* magick, ImageHeader* header) {
    ListPtr list = ReadList(data, magick, true, false);
    if (!list) return false;
    MagickImage* first = list.get();
    header->width = static_cast<int>(std::min<unsigned long>(first->columns, 0x7FFFFFFF));
    header->height = static_cast<int>(std::min<unsigned long>(first->rows, 0x7FFFFFFF));
    header->xdpi = Dpi(first->x_resolution, first->units);
    header->ydpi = Dpi(first->y_resolution, first->units);
    if (first->storage_class == ::PseudoClass && first->colors > 0) {
        header->bits_per_pixel = PaletteDepth(first->colors);
    } else {
        header->bits_per_pixel = 24;
    }
    // The portable anymap's magic number tells bitmap and grey map apart.
    if (std::strcmp(magick, "PNM") == 0 && data.size() > 1) {
        char kind = data[1];
        if (kind == '1' || kind == '4') header->bits_per_pixel = 1;
        if (kind == '2' || kind == '5') header->bits_per_pixel = 8;
    }
    // A single ping keeps the whole list: count it.
    header->frames = static_cast<int>(::GetImageListLength(first));
    return true;
}

bool MagickLoad(const std::string& data, const char* magick, int frame, bool plain_cmyk,
                Image* image) {
    image->Clear();
    if (frame < 0) return false;
    if (frame > 0 && !FramesFit(data, magick, frame)) return false;
    ListPtr list = ReadList(data, magick, false, frame == 0);
    if (!list) return false;
    long length = static_cast<long>(::GetImageListLength(list.get()));
    // Frame 0 was read alone; later frames come from the whole list.
    MagickImage* chosen = frame == 0       ? list.get()
                          : frame < length ? ::GetImageFromList(list.get(), frame)
                                           : nullptr;
    if (!chosen) return false;
    if (!ToImage(chosen, image, plain_cmyk)) {
        image->Clear();
        return false;
    }
    return true;
}

bool MagickLoadAll(const std::string& data, const char* magick, std::vector<Image>* frames) {
    frames->clear();
    // Every frame is decoded at once: refuse files whose frames add up to too much.
    if (!FramesFit(data, magick, -1)) return false;
    ListPtr list = ReadList(data, magick, false, false);
    if (!list) return false;
    // Animation frames may be partial, drawn over the ones before: each page must
    // show the whole picture. Other formats hold separate pictures (the sizes of an
    // icon), which coalescing would cut to the first one's size.
    const bool animation = std::strcmp(magick, "GIF") == 0 || std::strcmp(magick, "MNG") == 0;
    if (animation && list->next) {
        Exception ex;
        ListPtr whole(::CoalesceImages(list.get(), ex.get()));
        // Frames that cannot be put together are still pictures of their own.
        if (whole) list = std::move(whole);
    }
    for (MagickImage* f = list.get(); f; f = f->next) {
        Image image;
        if (!ToImage(f, &image)) return false;
        frames->push_back(std::move(image));
    }
    int count = static_cast<int>(frames->size());
    for (Image& image : *frames) image.set_source(count, 0);
    return !frames->empty();
}

bool MagickEncodeJpeg(const Image& image, int quality, std::string* out) {
    if (!InitOnce()) return false;
    const bool grey = image.bits_per_pixel() == 8 && image.IsGreyRamp();
    if (!grey && image.bits_per_pixel() != 24) return false;
    const int w = image.width(), h = image.height();
    const size_t line = static_cast<size_t>(w) * (grey ? 1 : 3);
    std::vector<uint8_t> pixels(line * h);
    for (int y = 0; y < h; ++y) std::memcpy(pixels.data() + line * y, image.row(y), line);
    Exception ex;
    ListPtr frame(
        ::ConstituteImage(w, h, grey ? "I" : "RGB", ::CharPixel, pixels.data(), ex.get()));
    if (!frame) return false;
    if (image.xdpi() > 0 && image.ydpi() > 0) {
        frame->units = ::PixelsPerInchResolution;
        frame->x_resolution = image.xdpi();
        frame->y_resolution = image.ydpi();
    }
    InfoPtr info = MakeInfo("JPEG");
    if (!info) return false;
    info->quality = static_cast<unsigned long>(quality);
    if (grey) info->type = ::GrayscaleType;
    std::snprintf(frame->magick, sizeof frame->magick, "JPEG");
    std::snprintf(frame->filename, sizeof frame->filename, "JPEG:");
    size_t length = 0;
    void* blob = ::ImageToBlob(info.get(), frame.get(), &length, ex.get());
    if (!blob) return false;
    out->assign(static_cast<const char*>(blob), length);
    ::MagickFree(blob);
    return length > 0 && !ex.is_error();
}

}  // namespace tess::imaging::codecs
