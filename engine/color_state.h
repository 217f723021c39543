#pragma once
// Colour state per save level (fill and stroke: grey, RGB, CMYK, spot or
// pattern) and the document's colour-space table, whose entries are listed in
// page resources and written as objects at the end of the document.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics_state.h"

struct PdfDocument;

enum PdfColorKind : int32_t {
    kPdfColorGray = 0,
    kPdfColorRgb = 1,
    kPdfColorCmyk = 2,
    kPdfColorPattern = 7,
    kPdfColorSpot = 8,
};

// One side (fill or stroke). A pattern colour keeps the components of the colour
// it was set over, since an uncoloured pattern is painted in that colour.
struct PdfPaint {
    int32_t kind = kPdfColorGray;
    std::array<float, 4> values{};     // grey / RGB / CMYK components, or the spot tint
    int32_t index = 0;                 // spot: colour-space index; pattern: pattern index
    int32_t baseKind = kPdfColorGray;  // kind of `values`
    int32_t spotIndex = 0;             // colour-space index when baseKind is spot
};

struct PdfColorState {
    PdfPaint fill;
    PdfPaint stroke;
};

struct PdfColorStateGroup {
    PdfColorState levels[kPdfStateLevels];
};

enum PdfColorSpaceKind : int32_t { kPdfSpacePattern = 7, kPdfSpaceSeparation = 8 };

struct PdfColorSpace {
    int32_t objectNumber = 0;
    int32_t usedOnPage = 0;
    std::string name;  // colorant of a Separation; empty for a Pattern space
    int32_t kind = kPdfSpaceSeparation;
    int32_t baseKind = kPdfColorGray;  // the fill colour when the entry was added
    std::array<float, 4> baseValues{};
    int32_t baseIndex = 0;  // spot base: its colour-space index
};

struct PdfColorSpaceTable {
    std::vector<PdfColorSpace> entries;
};

void PdfSetGray(PdfDocument* document, const char* which, float value);
void PdfSetRgb(PdfDocument* document, const char* which, float r, float g, float b);
void PdfSetCmyk(PdfDocument* document, const char* which, float c, float m, float y, float k);
void PdfSetSpotColor(PdfDocument* document, const char* which, int index, float tint);
// Grey 0 for fill and stroke on the current level (page start and end).
void PdfResetColorState(PdfDocument* document);

// Appends a Separation (kind 8, named) or Pattern (kind 7) colour space based on
// the current fill colour; its index, or -1 when refused.
int PdfAddColorSpace(PdfDocument* document, int kind, const char* name);
void PdfFreeColorSpaces(PdfDocument* document);
// "/ColorSpace" entries of the page's resource dictionary.
void PdfWriteColorSpaceResources(PdfDocument* document);
// The colour spaces used on the page join the /ColorSpace entries of an existing
// page's resources (a dictionary or a whole object text); false when they could not.
bool PdfMergeColorSpaceResources(PdfDocument* document, std::string& resources);
// The colour-space objects, at the end of the document.
void PdfWriteColorSpaces(PdfDocument* document);

namespace tess::engine {

PdfColorState& PdfCurrentColorState(PdfDocument* document);

void PdfResetColorSpaces(PdfDocument* document);

// Bit 1 fill, bit 2 stroke; 0 (reported) when `which` is not one of the three.
int PdfParseWhich(PdfDocument* document, const char* which);

}  // namespace tess::engine
