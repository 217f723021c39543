// Printer Font Metrics files: every number is checked against the file's size
// before it is used, so a short or hostile file is refused and never read past.
#include "fonts/pfm_reader.h"

#include <cstring>
#include <memory>
#include <string>

#include "engine/document.h"
#include "fonts/afm_parser.h"
#include "fonts/font_file_bytes.h"

using namespace tess::engine;

namespace {

// Offsets of the fields used, little-endian.
constexpr size_t kVersion = 0;
constexpr size_t kAscent = 74;
constexpr size_t kItalic = 80;
constexpr size_t kWeight = 83;
constexpr size_t kCharSet = 85;
constexpr size_t kPitchAndFamily = 90;
constexpr size_t kMaxWidth = 93;
constexpr size_t kFirstChar = 95;
constexpr size_t kLastChar = 96;
constexpr size_t kExtentTable = 123;
constexpr size_t kDriverInfo = 139;
constexpr size_t kCapHeight = 161;
constexpr size_t kXHeight = 163;
constexpr size_t kLowerCaseDescent = 167;
constexpr size_t kSlant = 169;
constexpr size_t kUnderlineOffset = 179;
constexpr size_t kUnderlineWidth = 181;
constexpr size_t kDeviceName = 199;
constexpr char kPostScript[] = "PostScript";
// The device name is the last field read: a file must hold all of it.
constexpr size_t kMinimumSize = kDeviceName + sizeof kPostScript - 1;
// Metrics files are a few kilobytes; anything this large is no PFM file.
constexpr int64_t kMaximumSize = 16LL << 20;

class Fields {
  public:
    explicit Fields(const std::vector<uint8_t>& b) : b_(b) {}
    uint8_t U8(size_t at) const { return b_[at]; }
    uint16_t U16(size_t at) const { return static_cast<uint16_t>(b_[at] | b_[at + 1] << 8); }
    int16_t S16(size_t at) const { return static_cast<int16_t>(U16(at)); }
    uint32_t U32(size_t at) const {
        return static_cast<uint32_t>(U16(at)) | static_cast<uint32_t>(U16(at + 2)) << 16;
    }

  private:
    const std::vector<uint8_t>& b_;
};

// The stem width of a PFM weight: (weight / 65)^2 + 50, with 1/65 held in single
// precision as the files' makers computed it (400 gives 87, 700 gives 165).
int32_t StemFromWeight(uint16_t weight) {
    const float f = 1.0f / 65.0f;
    const long double scaled = static_cast<long double>(weight) * static_cast<long double>(f);
    return static_cast<int32_t>(scaled * scaled + 50);
}

}  // namespace

namespace tess::engine {

int PfmParseBytes(PdfDocument* document, const std::vector<uint8_t>& bytes, PdfFontRecord* row,
                  std::string* error) {
    auto refuse = [error](const std::string& why) {
        if (error != nullptr) *error = why;
        return 0;
    };
    if (row == nullptr) return 0;
    if (bytes.size() < kMinimumSize)
        return refuse("shorter than the " + std::to_string(kMinimumSize) +
                      " bytes of a PFM header");
    const Fields f(bytes);
    const uint16_t version = f.U16(kVersion);
    if (version != 0x100 && version != 0x200) return refuse("not a PFM file (its version)");
    if (std::memcmp(bytes.data() + kDeviceName, kPostScript, sizeof kPostScript - 1) != 0)
        return refuse("not the metrics of a PostScript font");

    // The font name at dfDriverInfo ends with a NUL inside the file.
    const uint64_t nameAt = f.U32(kDriverInfo);
    if (nameAt >= bytes.size()) return refuse("the font name lies outside the file");
    const void* nul = std::memchr(bytes.data() + nameAt, 0, bytes.size() - nameAt);
    if (nul == nullptr) return refuse("the font name lies outside the file");
    const size_t nameLength =
        static_cast<size_t>(static_cast<const uint8_t*>(nul) - (bytes.data() + nameAt));
    if (nameLength > kPdfMaxNameBytes) return refuse(PdfNameTooLong("its font name", nameLength));

    const unsigned first = f.U8(kFirstChar);
    const unsigned last = f.U8(kLastChar);
    if (last < first) return refuse("its last character code comes before its first");
    const uint64_t extentAt = f.U32(kExtentTable);
    if (extentAt + 2ULL * (last - first + 1) > bytes.size())
        return refuse("the width table lies outside the file");

    int charSet = f.U8(kCharSet);
    const int family = f.U8(kPitchAndFamily) & 0xF0;
    if (family == 0x50) charSet = 2;  // decorative fonts have their own encoding
    if (charSet != 0 && charSet != 2)
        return refuse("character set " + std::to_string(charSet) + " (only 0 and 2 are read)");

    PdfInitFontRecord(document, row);
    row->kind = kPdfFontType1;
    row->stemV = StemFromWeight(f.U16(kWeight));
    if (family == 0x10) row->flags |= 2;  // Serif
    if (family == 0x40) row->flags |= 8;  // Script
    if (charSet == 0) {
        row->encodingIndex = 0;
        row->encodingScheme = "AdobeStandardEncoding";
    } else {
        row->encodingIndex = kPdfEncodingBuiltin;
        row->encodingScheme = "FontSpecific";
    }
    row->name = reinterpret_cast<const char*>(bytes.data() + nameAt);

    row->widths.fill(250);
    bool equal = true;
    for (unsigned code = first; code <= last; ++code) {
        const int32_t w = f.U16(static_cast<size_t>(extentAt + 2 * (code - first)));
        row->widths[code] = w;
        equal = equal && w == row->widths[first];
    }
    row->fixedPitch = equal ? 1 : 0;

    row->italicAngle = f.U8(kItalic) != 0 ? static_cast<float>(f.S16(kSlant) * 0.1) : 0.0f;
    row->capHeight = f.S16(kCapHeight);
    row->xHeight = f.S16(kXHeight);
    row->descent = -f.S16(kLowerCaseDescent);
    row->ascent = f.U16(kAscent);
    row->underlinePosition = -f.S16(kUnderlineOffset);
    row->underlineThickness = f.S16(kUnderlineWidth);
    row->fontBBox = {-200.0f, static_cast<float>(row->descent),
                     static_cast<float>(f.U16(kMaxWidth)), static_cast<float>(f.U16(kAscent))};
    return 1;
}

}  // namespace tess::engine

int PfmParseFile(PdfDocument* document, std::FILE* file, PdfFontRecord* row, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!PdfReadFontFileBytes(file, kMaximumSize, bytes)) {
        if (error != nullptr) *error = "cannot be read whole, or too large for a PFM file";
        return 0;
    }
    return PfmParseBytes(document, bytes, row, error);
}

int PdfLoadPfmFont(PdfDocument* document, PdfFontRecord* row, const char* fontName,
                   int encodingIndex, const char* path) {
    if (!PdfIsValid(document) || row == nullptr || fontName == nullptr || path == nullptr) return 0;
    if (!PdfParseMetricsFile(document, row, path, "PFM", PfmParseFile)) return 0;
    // A file without a font name is known by the name it was asked for.
    if (row->name.empty()) row->name = fontName;
    if (encodingIndex != 0 && row->encodingIndex == 0)
        PdfErrorHook(document, kPdfErrWarning,
                     "font %s: its PFM file has its own encoding, the one asked for is ignored",
                     row->name.c_str());
    if (encodingIndex != kPdfEncodingBuiltin && row->encodingIndex == kPdfEncodingBuiltin)
        PdfErrorHook(document, kPdfErrWarning,
                     "font %s: its PFM file takes no other encoding than its own",
                     row->name.c_str());
    if (row->name != fontName)
        PdfErrorHook(document, kPdfErrWarning,
                     "PFM file %s names another font than the one asked for", path);
    PdfSetFontFlags(document, row);
    return 1;
}
