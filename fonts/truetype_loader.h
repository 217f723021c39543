#pragma once
// Filling a font row from a TrueType or OpenType font file or an installed font.
#include <cstdint>
#include <vector>

#include "engine/font_table.h"

struct PdfDocument;

// The installed font of the face name in the style of PdfSetHostFontStyle: 1 with
// the row's programBytes holding its file. Only a font of that family name,
// unless `substitute` lets fontconfig's substitute serve.
int TtfLoadHostFont(PdfDocument* document, const char* faceName, PdfFontRecord* row,
                    int substitute = 0);
// The row from the file at `path`, or from the installed font when `path` is null.
int TtfLoadFontMetrics(PdfDocument* document, const char* path, const char* faceName,
                       PdfFontRecord* row, int encodingIndex, int embed, int substitute = 0);

namespace tess::engine {

// Reads a font file whole (refusing one above kTtfMaxFileSize): 1, or 0 with
// `bytes` empty.
int PdfReadFontFile(PdfDocument* document, const char* path, std::vector<uint8_t>* bytes);

}  // namespace tess::engine
