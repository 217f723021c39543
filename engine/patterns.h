#pragma once
// The document's pattern table and pattern colours. A coloured pattern (paint
// type 1) has its own colours; an uncoloured one (2) is painted in a base colour.
#include <cstdint>
#include <string>
#include <vector>

struct PdfDocument;

struct PdfPattern {
    int32_t objectNumber = -1;
    int32_t paintType = 1;
    int32_t usedOnPage = 0;
};

struct PdfPatternTable {
    std::vector<PdfPattern> entries;
};

void PdfSetPatternColor(PdfDocument* document, const char* which, int index);
// The base colour of an uncoloured pattern from the current fill (fill != 0) or
// stroke colour, without a trailing blank.
void PdfWriteColorComponents(PdfDocument* document, int fill);
void PdfFreePatterns(PdfDocument* document);
// "/Pattern" entries of the page's resource dictionary.
void PdfWritePatternResources(PdfDocument* document);
// The same merged into an existing page's resources (false when they could not
// join), and into a /Pattern dictionary.
bool PdfMergePatternResources(PdfDocument* document, std::string& resources);
void PdfMergePatternNames(PdfDocument* document, std::string& patterns);

namespace tess::engine {

void PdfResetPatterns(PdfDocument* document);

}  // namespace tess::engine
