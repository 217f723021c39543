#pragma once
// Filling a font row from a TrueType or OpenType font file or an installed font.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/font_table.h"

struct PdfDocument;

// The installed font of the face name in the style of PdfSetHostFontStyle: 1 with
// the row's programBytes holding its program (a face of a collection taken out of
// it) and `file` naming its file. Only a font of that family name, unless
// `substitute` lets fontconfig's substitute serve; when fonts of the name are
// installed but none can be read, 0 with the first one's file and why in the
// row's refusal.
int TtfLoadHostFont(PdfDocument* document, const char* faceName, PdfFontRecord* row,
                    int substitute = 0, std::string* file = nullptr);
// The row from the file at `path`, or from the installed font when `path` is null.
// A file that is a collection gives the face named `faceName`. A font found that
// cannot serve the request leaves its file and the reason in the row's refusal.
int TtfLoadFontMetrics(PdfDocument* document, const char* path, const char* faceName,
                       PdfFontRecord* row, int encodingIndex, int embed, int substitute = 0);

namespace tess::engine {

// Reads a font file whole (refusing one above kTtfMaxFileSize): 1, or 0 with
// `bytes` empty and the reason in `why`.
int PdfReadFontFile(PdfDocument* document, const char* path, std::vector<uint8_t>* bytes,
                    std::string* why);

}  // namespace tess::engine
