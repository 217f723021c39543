#pragma once
// The table of engine parameter keys: which scopes may set or read each key and
// whether its modifier is an index or must be 0. The handling of each key lives in
// parameters.cpp; this table only says where a key is allowed.
#include <cstdint>
#include <span>

// Which handling a key gets; keys that only answer "nothing" share kNone.
enum class PdfParamId : std::uint8_t {
    kNone,
    kCompress,
    kFloatDigits,
    kMajor,
    kMinor,
    kRevision,
    kPageWidth,
    kPageHeight,
    kBox,  // one coordinate of CropBox, BleedBox, TrimBox or ArtBox
    kTextX,
    kTextY,
    kFont,
    kFontSize,
    kLeading,
    kTextRise,
    kHorizScaling,
    kTextRendering,
    kCharSpacing,
    kWordSpacing,
    kCapHeight,
    kAscender,
    kDescender,
    kCurrentX,
    kCurrentY,
    kImageWidth,
    kImageHeight,
    kResX,
    kResY,
    kDuration,
    kUnderline,  // the three decorations: set only
    kOverline,
    kStrikeout,
};

struct PdfParamKey {
    const char* name;
    int modifierMustBeZero;  // 1: the modifier must be 0; 0: it is a font or image index
    int getMask;             // scope bits in which the key may be read
    int setMask;             // scope bits in which the key may be set
    PdfParamId id;
    int box;    // for kBox: 0 CropBox, 1 BleedBox, 2 TrimBox, 3 ArtBox
    int coord;  // for kBox: 0 llx, 1 lly, 2 urx, 3 ury
};

// Row index of `key` (exact, case-sensitive), or -1 for null or unknown keys.
int PdfFindParamKey(const char* key);

struct PdfDocument;

// Reports a page box value used below `minCompatibility` or not above 0;
// returns the value unchanged.
float PdfCheckBoxValue(PdfDocument* doc, const char* key, float value, int minCompatibility);

namespace tess::engine {

// Every row in table order.
std::span<const PdfParamKey> PdfParamKeys();

}  // namespace tess::engine
