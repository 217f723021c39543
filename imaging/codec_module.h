#pragma once
// The codec module: the decoders over GraphicsMagick, OpenJPEG and LibRaw, built
// into a shared object of ours (libtessaline-codecs.so, beside the programs) that the
// image library opens with dlopen the first time a page needs one of them. A run
// over TIFF pages then never loads those libraries and the forty-odd ones they pull
// in (HEIF, AV1, X11 ...), whose loading would dominate the start-up of a short run.
//
// The module is magick_codec.cpp, jpeg2000_codec.cpp, raw_codec.cpp and
// codec_module_entry.cpp, linked with the image buffer code (image.cpp and
// failure.cpp, a small static library the image library links too). Its buffer code
// is private to it, so it keeps a failure reason of its own: the library clears it
// before each call and takes it over after a failed one. Only the table below is
// exported; the host side (codec_module.cpp) reaches every entry through it.
#include <cstddef>
#include <string>
#include <vector>

#include "imaging/image_library.h"

// The decoders themselves, as the module defines them. The image library calls them
// through the table below, with detail::CallCodec of codecs.h.
namespace tess::imaging::codecs {

// GraphicsMagick (magick_codec.cpp). `magick` names the coder ("BMP", "PNG", ...); the
// data is never re-detected.
bool MagickReadHeader(const std::string& data, const char* magick, ImageHeader* header);
// CMYK frames become RGB; `plain_cmyk` says that a CMYK JPEG stores its ink amounts
// as they are (it has no Adobe APP14 marker), not inverted.
bool MagickLoad(const std::string& data, const char* magick, int frame, bool plain_cmyk,
                Image* image);
// Every frame of a file, coalesced into full frames, for the conversion plug-ins.
bool MagickLoadAll(const std::string& data, const char* magick, std::vector<Image>* frames);
// Encodes an 8-bit grey-ramp or 24-bit opaque image as JPEG.
bool MagickEncodeJpeg(const Image& image, int quality, std::string* out);

// OpenJPEG (jpeg2000_codec.cpp): a JP2 file or a bare code stream.
bool Jpeg2000ReadHeader(const std::string& data, bool jp2, ImageHeader* header);
bool Jpeg2000Load(const std::string& data, bool jp2, Image* image);

// LibRaw (raw_codec.cpp).
bool RawReadHeader(const std::string& data, ImageHeader* header);
bool RawLoad(const std::string& data, Image* image);

}  // namespace tess::imaging::codecs

namespace tess::imaging {

struct CodecTable {
    // sizeof(CodecTable) in the build that made the module; a module whose table
    // has another size comes from another build and is refused.
    size_t size;
    decltype(&codecs::MagickReadHeader) magick_read_header;
    decltype(&codecs::MagickLoad) magick_load;
    decltype(&codecs::MagickLoadAll) magick_load_all;
    decltype(&codecs::MagickEncodeJpeg) magick_encode_jpeg;
    decltype(&codecs::Jpeg2000ReadHeader) jpeg2000_read_header;
    decltype(&codecs::Jpeg2000Load) jpeg2000_load;
    decltype(&codecs::RawReadHeader) raw_read_header;
    decltype(&codecs::RawLoad) raw_load;
    // The module's own failure reason (see above).
    void (*clear_failure)() noexcept;
    const std::string& (*last_failure)();
};

// The module's file name and its one exported function, which returns the table.
inline constexpr char kCodecModuleFile[] = "libtessaline-codecs.so";
inline constexpr char kCodecTableEntry[] = "tessaline_codec_table";
using CodecTableEntry = const CodecTable* (*)();

}  // namespace tess::imaging
