// The installed font of a face name: the first font fontconfig offers for the
// name and the style asked for that is a TrueType or OpenType font, a file of its
// own or a face of a collection.
#include <cstring>
#include <string>

#include "engine/document.h"
#include "fonts/font_collection.h"
#include "fonts/font_layer.h"
#include "fonts/truetype_loader.h"
#include "platform/installed_fonts.h"

using namespace tess::engine;

namespace {

// The longest face name an installed-font request takes: a longer name is refused
// and reported rather than cut short, since the shortened name could find another
// family.
constexpr size_t kMaxFaceName = 31;

bool IsSingleFont(const std::vector<uint8_t>& bytes) {
    static constexpr uint8_t kTrueType[4] = {0, 1, 0, 0};
    return bytes.size() > 9 && (std::memcmp(bytes.data(), kTrueType, 4) == 0 ||
                                std::memcmp(bytes.data(), "OTTO", 4) == 0);
}

// The font program of one installed face: the file, or the face taken out of its
// collection. False with the reason in `why`.
bool ReadInstalledFace(PdfDocument* document, const tess::platform::InstalledFont& font,
                       std::vector<uint8_t>* bytes, std::string* why) {
    if (!PdfReadFontFile(document, font.file.c_str(), bytes, why)) return false;
    if (TtfIsCollection(*bytes)) {
        std::vector<uint8_t> face;
        if (!TtfCollectionFace(*bytes, static_cast<uint32_t>(font.index), &face, why)) return false;
        *bytes = std::move(face);
    }
    if (!IsSingleFont(*bytes)) {
        *why = "not a TrueType or OpenType font";
        return false;
    }
    return true;
}

}  // namespace

void PdfSetHostFontStyle(PdfDocument* document, int bold, int italic) {
    if (!PdfIsValid(document)) return;
    document->fonts.hostStyle = (bold != 0 ? 1 : 0) | ((italic & 0xFF) != 0 ? 2 : 0);
}

int TtfLoadHostFont(PdfDocument* document, const char* faceName, PdfFontRecord* row, int substitute,
                    std::string* file) {
    if (!PdfIsValid(document) || faceName == nullptr || row == nullptr) return 0;
    if (std::strlen(faceName) > kMaxFaceName) {
        if (document->fontWarning)
            PdfErrorHook(document, kPdfErrArgument, "installed font name too long: %s", faceName);
        return 0;
    }
    const int style = document->fonts.hostStyle;
    std::string refusal;
    for (const tess::platform::InstalledFont& font :
         tess::platform::InstalledFontFiles(faceName, (style & 1) != 0, (style & 2) != 0)) {
        if (!font.named && !substitute) continue;
        // A font of the name that cannot serve (a Type1 or bitmap font, a broken
        // file) leaves the next one of the name to try.
        std::string why;
        if (ReadInstalledFace(document, font, &row->programBytes, &why)) {
            row->hostStyle = style;
            if (file != nullptr) *file = font.file;
            return 1;
        }
        if (font.named && refusal.empty()) refusal = font.file + ": " + why;
    }
    row->programBytes.clear();
    row->programBytes.shrink_to_fit();
    // Fonts of that name are installed but none can be read: no other font may
    // stand in for them.
    row->refusal = refusal;
    return 0;
}
