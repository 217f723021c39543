#include "engine/param_keys.h"

#include "engine/pdf.h"

#include <array>
#include <cstring>

using namespace tess::engine;

namespace {

// Scope masks of the key table. "Page" includes the two reserved scopes.
constexpr int kReserved = kPdfScopeReserved8 | kPdfScopeReserved16;
constexpr int kObject = kPdfScopeObject;
constexpr int kPageOnly = kPdfScopePage;
constexpr int kPage = kPdfScopePage | kReserved;
constexpr int kDocOrPage = kPdfScopeDocument | kPage;
constexpr int kAnyButObject = kDocOrPage | kPdfScopePath;
constexpr int kAny = kObject | kAnyButObject;
static_assert(kAny == 0x3F && kPage == 0x1C && kDocOrPage == 0x1E && kAnyButObject == 0x3E);

constexpr PdfParamKey Row(const char* name, PdfParamId id = PdfParamId::kNone, int mask = kAny,
                          int modifierMustBeZero = 1) {
    return {name, modifierMustBeZero, mask, mask, id, 0, 0};
}

constexpr PdfParamKey BoxRow(const char* name, int box, int coord) {
    return {name, 1, kPageOnly, kPageOnly, PdfParamId::kBox, box, coord};
}

using enum PdfParamId;

constexpr auto kKeys = std::to_array<PdfParamKey>({
    Row("compress", kCompress),
    Row("flush"),
    Row("resourcefile"),
    Row("debug"),
    Row("nodebug"),
    Row("compatibility", kNone, kObject),
    Row("prefix"),
    Row("warning"),
    Row("binding"),
    Row("inerror"),
    Row("floatdigits", kFloatDigits),
    Row("major", kMajor),
    Row("minor", kMinor),
    Row("revision", kRevision),
    Row("version"),
    Row("pagewidth", kPageWidth, kPageOnly),
    Row("pageheight", kPageHeight, kPageOnly),
    BoxRow("CropBox.llx", 0, 0),
    BoxRow("CropBox.lly", 0, 1),
    BoxRow("CropBox.urx", 0, 2),
    BoxRow("CropBox.ury", 0, 3),
    BoxRow("BleedBox.llx", 1, 0),
    BoxRow("BleedBox.lly", 1, 1),
    BoxRow("BleedBox.urx", 1, 2),
    BoxRow("BleedBox.ury", 1, 3),
    BoxRow("TrimBox.llx", 2, 0),
    BoxRow("TrimBox.lly", 2, 1),
    BoxRow("TrimBox.urx", 2, 2),
    BoxRow("TrimBox.ury", 2, 3),
    BoxRow("ArtBox.llx", 3, 0),
    BoxRow("ArtBox.lly", 3, 1),
    BoxRow("ArtBox.urx", 3, 2),
    BoxRow("ArtBox.ury", 3, 3),
    Row("FontAFM"),
    Row("FontPFM"),
    Row("FontOutline"),
    Row("Encoding"),
    Row("textx", kTextX, kPage),
    Row("texty", kTextY, kPage),
    Row("font", kFont, kPage),
    Row("fontsize", kFontSize, kPage),
    Row("leading", kLeading, kPage),
    Row("textrise", kTextRise, kPage),
    Row("horizscaling", kHorizScaling, kDocOrPage),
    Row("textrendering", kTextRendering, kPage),
    Row("charspacing", kCharSpacing, kDocOrPage),
    Row("wordspacing", kWordSpacing, kDocOrPage),
    Row("underline", kUnderline, kPage),
    Row("overline", kOverline, kPage),
    Row("strikeout", kStrikeout, kPage),
    Row("fontname", kNone, kPage),
    Row("fontencoding", kNone, kPage),
    Row("capheight", kCapHeight, kAny, 0),
    Row("ascender", kAscender, kAny, 0),
    Row("descender", kDescender, kAny, 0),
    Row("nativeunicode"),
    Row("fontwarning"),
    Row("currentx", kCurrentX, kPage),
    Row("currenty", kCurrentY, kPage),
    Row("fillrule", kNone, kPage),
    Row("imagewarning"),
    Row("inheritgstate"),
    Row("passthrough"),
    Row("imagewidth", kImageWidth, kAnyButObject, 0),
    Row("imageheight", kImageHeight, kAnyButObject, 0),
    Row("resx", kResX, kAnyButObject, 0),
    Row("resy", kResY, kAnyButObject, 0),
    Row("openaction", kNone, kDocOrPage),
    Row("openmode", kNone, kDocOrPage),
    Row("bookmarkdest", kNone, kDocOrPage),
    Row("transition"),
    Row("duration", kDuration),
    Row("base", kNone, kDocOrPage),
});

}  // namespace

namespace tess::engine {

std::span<const PdfParamKey> PdfParamKeys() {
    return kKeys;
}

}  // namespace tess::engine

int PdfFindParamKey(const char* key) {
    if (key == nullptr) return -1;
    for (size_t i = 0; i < kKeys.size(); ++i) {
        if (std::strcmp(kKeys[i].name, key) == 0) return static_cast<int>(i);
    }
    return -1;
}
