// The installed font of a face name: the first font file fontconfig offers for
// the name and the style asked for that is a single TrueType or OpenType font.
#include <cstring>
#include <string>

#include "engine/document.h"
#include "fonts/font_layer.h"
#include "fonts/truetype_loader.h"
#include "platform/installed_fonts.h"

using namespace tess::engine;

namespace {

// Face names were held in 32 bytes with their terminator.
constexpr size_t kMaxFaceName = 31;

bool IsSingleFont(const std::vector<uint8_t>& bytes) {
    static constexpr uint8_t kTrueType[4] = {0, 1, 0, 0};
    return bytes.size() > 9 && (std::memcmp(bytes.data(), kTrueType, 4) == 0 ||
                                std::memcmp(bytes.data(), "OTTO", 4) == 0);
}

}  // namespace

void PdfSetHostFontStyle(PdfDocument* document, int bold, int italic) {
    if (!PdfIsValid(document)) return;
    document->fonts.hostStyle = (bold != 0 ? 1 : 0) | ((italic & 0xFF) != 0 ? 2 : 0);
}

int TtfLoadHostFont(PdfDocument* document, const char* faceName, PdfFontRecord* row,
                    int substitute) {
    if (!PdfIsValid(document) || faceName == nullptr || row == nullptr) return 0;
    if (std::strlen(faceName) > kMaxFaceName) {
        if (document->fontWarning)
            PdfErrorHook(document, kPdfErrArgument, "installed font name too long: %s", faceName);
        return 0;
    }
    const int style = document->fonts.hostStyle;
    for (const tess::platform::InstalledFont& font :
         tess::platform::InstalledFontFiles(faceName, (style & 1) != 0, (style & 2) != 0)) {
        if (!font.named && !substitute) continue;
        // A collection ('ttcf') or any other kind of font file is passed over.
        if (PdfReadFontFile(document, font.file.c_str(), &row->programBytes) &&
            IsSingleFont(row->programBytes)) {
            row->hostStyle = style;
            return 1;
        }
    }
    row->programBytes.clear();
    row->programBytes.shrink_to_fit();
    return 0;
}
