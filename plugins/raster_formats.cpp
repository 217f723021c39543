#include "plugins/raster_formats.h"

#include <cstdint>
#include <string_view>

#include "common/edition.h"

namespace tess::plugins {

namespace {

constexpr bool At(std::string_view data, size_t offset, std::string_view bytes) {
    return data.size() >= offset + bytes.size() && data.substr(offset, bytes.size()) == bytes;
}

// An X window dump: a header size (at least the 100 bytes of the fixed header) and
// the file version 7, both in the byte order of the server that wrote it.
bool IsXwd(std::string_view d) {
    if (d.size() < 8) return false;
    const auto word = [&](size_t at, bool big) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) {
            const auto byte = static_cast<uint8_t>(d[at + (big ? i : 3 - i)]);
            v = v << 8 | byte;
        }
        return v;
    };
    for (bool big : {true, false}) {
        if (word(4, big) == 7 && word(0, big) >= 100 && word(0, big) < 65536) return true;
    }
    return false;
}

// A PlayStation image: its magic word and a pixel mode (4, 8, 16 or 24 bits).
bool IsTim(std::string_view d) {
    return At(d, 0, std::string_view("\x10\0\0\0", 4)) && d.size() >= 8 &&
           (d[4] == 2 || d[4] == 3 || d[4] == 8 || d[4] == 9) &&
           At(d, 5, std::string_view("\0\0\0", 3));
}

struct Format {
    const char* coder;
    // The content test; none for a format that carries no signature, which only its
    // own extensions (below) choose.
    bool (*content)(std::string_view data);
    // When set, only files of these extensions are taken: the signature is too weak
    // to stand alone, or there is none.
    const char* extensions;
    // Added for the general edition's extensions: only files carrying one of those.
    bool general_edition;
};

template <size_t N>
constexpr bool Starts(std::string_view d, const char (&bytes)[N]) {
    return At(d, 0, std::string_view(bytes, N - 1));
}

// Content tests come first, in this order; the extension-only formats after them.
constexpr Format kFormats[] = {
    {"GIF", [](std::string_view d) { return Starts(d, "GIF8"); }, nullptr, false},
    {"BMP", [](std::string_view d) { return Starts(d, "BM"); }, nullptr, false},
    {"JPEG", [](std::string_view d) { return Starts(d, "\xFF\xD8\xFF"); }, nullptr, false},
    {"PNG", [](std::string_view d) { return Starts(d, "\x89PNG\r\n\x1A\n"); }, nullptr, false},
    {"MNG", [](std::string_view d) { return Starts(d, "\x8AMNG\r\n\x1A\n"); }, nullptr, false},
    {"JNG", [](std::string_view d) { return Starts(d, "\x8BJNG\r\n\x1A\n"); }, nullptr, false},
    {"SUN", [](std::string_view d) { return Starts(d, "\x59\xA6\x6A\x95"); }, nullptr, false},
    {"PCX",
     [](std::string_view d) {
         return Starts(d, "\x0A\x05") || Starts(d, "\x0A\x02") || Starts(d, "\x0A\x03");
     },
     nullptr, false},
    {"DCX", [](std::string_view d) { return Starts(d, "\xB1\x68\xDE\x3A"); }, nullptr, false},
    {"SGI", [](std::string_view d) { return Starts(d, "\x01\xDA"); }, nullptr, false},
    {"WEBP", [](std::string_view d) { return Starts(d, "RIFF") && At(d, 8, "WEBP"); }, nullptr,
     false},
    {"PNM",
     [](std::string_view d) { return d.size() >= 2 && d[0] == 'P' && d[1] >= '1' && d[1] <= '7'; },
     nullptr, false},
    {"XPM", [](std::string_view d) { return Starts(d, "/* XPM */"); }, nullptr, true},
    {"XBM", [](std::string_view d) { return Starts(d, "#define "); }, nullptr, true},
    {"FITS", [](std::string_view d) { return Starts(d, "SIMPLE  ="); }, nullptr, true},
    {"XWD", IsXwd, nullptr, true},
    {"VIFF", [](std::string_view d) { return Starts(d, "\xAB\x01"); }, nullptr, true},
    {"VICAR", [](std::string_view d) { return Starts(d, "LBLSIZE="); }, nullptr, true},
    {"DPX", [](std::string_view d) { return Starts(d, "SDPX") || Starts(d, "XPDS"); }, nullptr,
     true},
    {"MAT", [](std::string_view d) { return Starts(d, "MATLAB 5.0 MAT-file"); }, nullptr, true},
    {"CALS",
     [](std::string_view d) {
         return Starts(d, "srcdocid:") || Starts(d, "version: MIL-STD-1840");
     },
     nullptr, true},
    {"PCD", [](std::string_view d) { return At(d, 2048, "PCD_IPI"); }, nullptr, true},
    {"DCM", [](std::string_view d) { return At(d, 128, "DICM"); }, nullptr, true},
    {"PICT",
     [](std::string_view d) { return At(d, 522, std::string_view("\0\x11\x02\xFF\x0C\0", 6)); },
     nullptr, true},
    {"XCF", [](std::string_view d) { return Starts(d, "gimp xcf "); }, nullptr, true},
    {"SFW", [](std::string_view d) { return Starts(d, "SFW94"); }, nullptr, true},
    {"PWP", [](std::string_view d) { return Starts(d, "SFW95"); }, nullptr, true},
    {"PDB", [](std::string_view d) { return At(d, 60, "vIMGView"); }, nullptr, true},
    {"TIM", IsTim, ".tim", true},
    // A cursor's header (some writers give it the icon's resource type); an
    // uncompressed true-colour TGA starts with the same four bytes.
    {"CUR",
     [](std::string_view d) {
         return At(d, 0, std::string_view("\0\0\2\0", 4)) ||
                At(d, 0, std::string_view("\0\0\1\0", 4));
     },
     ".cur", true},
    {"RLE", [](std::string_view d) { return Starts(d, "\x52\xCC"); }, ".rle", true},
    // No signature at all.
    {"TGA", nullptr, ".tga", false},
    {"ICO", nullptr, ".ico", false},
    {"WBMP", nullptr, ".wbmp", false},
    {"ART", nullptr, ".art", true},
    {"AVS", nullptr, ".avs", true},
    {"FAX", nullptr, ".fax", true},
    {"JBG", nullptr, ".jbg", true},
    {"OTB", nullptr, ".otb", true},
    {"PALM", nullptr, ".palm", true},
    {"PIX", nullptr, ".pix", true},
    {"RLA", nullptr, ".rla", true},
    {"SCT", nullptr, ".sct", true},
};

// The general edition's extensions whose formats nothing here reads: metafiles and
// SKA images (no library on Linux), bitmaps that carry no size (MONO), DR Halo
// images, whose palette lies in a file of its own, and Word Perfect graphics, which
// may hand embedded PostScript to an outside program.
constexpr std::string_view kUnread = ".emf.ska.mono.cut.wpg";

std::string_view GeneralExtensions() {
    return common::EditionExtensions("alder");
}

}  // namespace

std::string RasterCoderFor(const std::string& path, const std::string& data) {
    const bool general = common::MatchesExtensionList(path, GeneralExtensions());
    for (const Format& f : kFormats) {
        if (f.general_edition && !general) continue;
        if (f.extensions && !common::MatchesExtensionList(path, f.extensions)) continue;
        if (f.content ? f.content(data) : true) return f.coder;
    }
    return {};
}

bool ExtensionIsRead(const std::string& path) {
    return common::MatchesExtensionList(path, GeneralExtensions()) &&
           !common::MatchesExtensionList(path, kUnread);
}

}  // namespace tess::plugins
