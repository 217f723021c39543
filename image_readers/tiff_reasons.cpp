#include "image_readers/tiff_reasons.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "common/lower.h"
#include "platform/c_file.h"

namespace tess::image_readers {

namespace {

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The cause that a decoder's module stands for: its data is damaged.
const char* DecoderCause(std::string_view module) {
    static constexpr struct {
        const char* prefix;
        const char* cause;
    } kDecoders[] = {
        {"LZW", "damaged LZW data"},
        {"Fax", "damaged CCITT fax data"},
        {"ZIP", "damaged Deflate data"},
        {"PackBits", "damaged PackBits data"},
        {"JPEG", "damaged JPEG data"},
        {"OJPEG", "damaged JPEG data"},
        {"LZMA", "damaged LZMA data"},
        {"ZSTD", "damaged Zstandard data"},
        {"WebP", "damaged WebP data"},
        {"JBIG", "damaged JBIG data"},
        {"LERC", "damaged LERC data"},
        {"Thunder", "damaged ThunderScan data"},
        {"NeXT", "damaged NeXT data"},
        {"PixarLog", "damaged PixarLog data"},
        {"LogL", "damaged LogLuv data"},
        {"LogLuv", "damaged LogLuv data"},
        {"DumpMode", "the page holds less data than its size needs"},
    };
    for (const auto& d : kDecoders)
        if (StartsWith(module, d.prefix) && Contains(module, "Decode")) return d.cause;
    return nullptr;
}

// The LZW decoder reports some damage under the file's name, not its own: its
// words tell it apart ("Using code not yet in table", "Corrupted LZW table at
// scanline 3", "Wrong length of decoded string: ...").
const char* DecoderCauseOfWords(std::string_view lower) {
    static constexpr const char* kLzwWords[] = {"code not yet in table", "lzw table",
                                                "decoded string"};
    for (const char* words : kLzwWords)
        if (Contains(lower, words)) return "damaged LZW data";
    return nullptr;
}

int64_t FileSize(TIFF* tif) {
    TIFFSizeProc size = TIFFGetSizeProc(tif);
    return size ? static_cast<int64_t>(size(TIFFClientdata(tif))) : -1;
}

// "strip 3 of 4 runs past its end": the first strip of the current directory
// whose data the file does not hold whole; empty when none is found.
std::string StripPastTheEnd(TIFF* tif) {
    if (!tif || TIFFIsTiled(tif)) return {};
    const int64_t size = FileSize(tif);
    const uint32_t strips = TIFFNumberOfStrips(tif);
    if (size < 0) return {};
    for (uint32_t s = 0; s < strips; ++s) {
        const uint64_t offset = TIFFGetStrileOffset(tif, s);
        const uint64_t count = TIFFGetStrileByteCount(tif, s);
        if (offset > static_cast<uint64_t>(size) || count > static_cast<uint64_t>(size) - offset)
            return "strip " + std::to_string(s + 1) + " of " + std::to_string(strips) +
                   " runs past its end";
    }
    return {};
}

// Where libtiff says it could not read a directory ("... at offset N"): before
// the end of the file or past it.
std::string DirectoryCause(TIFF* tif, const std::string& message) {
    const size_t at = message.rfind("offset ");
    unsigned long long offset = 0;
    const int64_t size = tif ? FileSize(tif) : -1;
    if (at != std::string::npos && size >= 0 &&
        std::sscanf(message.c_str() + at, "offset %llu", &offset) == 1 &&
        offset >= static_cast<uint64_t>(size))
        return "the file ends early, before its page directory";
    return "damaged page directory";
}

std::string Cause(TIFF* tif, const std::string& module, const std::string& message) {
    if (const char* decoder = DecoderCause(module)) return decoder;
    if (module == "JPEGLib") return "damaged JPEG data";
    const std::string lower = common::Lower(message);
    if (Contains(lower, "memory")) return "too large to read with the memory allowed";
    if (const char* decoder = DecoderCauseOfWords(lower)) return decoder;
    if (Contains(lower, "directory") || Contains(module, "Directory"))
        return DirectoryCause(tif, message);
    // A strip or tile that the file does not hold whole.
    if (Contains(lower, "read error") || Contains(lower, "seek error")) {
        std::string cause = "the file ends early";
        if (std::string strip = StripPastTheEnd(tif); !strip.empty()) cause += ": " + strip;
        return cause;
    }
    if (Contains(lower, "can not handle") || Contains(lower, "cannot handle"))
        return "a kind of TIFF image this program cannot decode";
    if (Contains(lower, "cannot read tiff header")) return "the file ends early";
    if (Contains(lower, "bad magic number") || Contains(lower, "bad version number"))
        return "not a TIFF file";
    return "the TIFF data cannot be read";
}

// Whether `head` (the file's first `size` bytes) is a classic or BigTIFF header, in
// either byte order, whose first-directory offset is 0.
bool PointsToNoDirectory(const uint8_t* head, size_t size) {
    const bool little = head[0] == 'I' && head[1] == 'I';
    if (size < 8 || (!little && !(head[0] == 'M' && head[1] == 'M'))) return false;
    auto number = [&](size_t at, size_t length) {
        uint64_t value = 0;
        for (size_t i = 0; i < length; ++i)
            value |= uint64_t{head[at + (little ? i : length - 1 - i)]} << (8 * i);
        return value;
    };
    const uint64_t version = number(2, 2);
    return (version == 42 && number(4, 4) == 0) ||
           (version == 43 && size >= 16 && number(8, 8) == 0);
}

}  // namespace

std::string TiffWithoutFirstPage(const std::string& path) {
    uint8_t head[16] = {};
    platform::CFile file(std::fopen(path.c_str(), "rb"));
    const size_t size = file ? std::fread(head, 1, sizeof head, file.get()) : 0;
    return PointsToNoDirectory(head, size) ? "a TIFF file whose header points to no page"
                                           : "not a TIFF file";
}

std::string TiffReadFailure(TIFF* tif, const std::string& module, const std::string& message) {
    std::string words = message;
    if (!module.empty() && !StartsWith(message, module + ":")) words = module + ": " + message;
    return Cause(tif, module, message) + " (libtiff: " + words + ")";
}

}  // namespace tess::image_readers
