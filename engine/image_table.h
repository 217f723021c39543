#pragma once
// The document's image table and the XObject references of the page.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/pdf_images.h"
#include "image_readers/image_codes.h"

struct PdfDocument;

// Where an image's stream data comes from while its XObject is written: chunks of
// bytes already encoded for the image's filter, or raw samples to be deflated.
class PdfImageSource {
  public:
    virtual ~PdfImageSource() = default;
    // The next chunk; false at the end of the data.
    virtual bool Next(std::vector<uint8_t>& chunk) = 0;
};

// One record of the image table.
struct PdfImage {
    std::string fileName;  // set when the load succeeds
    float width = 0;
    float height = 0;  // the band's rows while a band is written
    int32_t bitsPerComponent = 8;
    int32_t components = 1;
    int32_t filter = tess::image_readers::kFilterNone;
    int32_t colorSpace = tess::image_readers::kSpaceGray;
    int32_t invert = 0;        // write a /Decode that inverts every component
    int32_t colorKeyMask = 0;  // write a colour-key /Mask from colorKey
    uint8_t colorKey[4] = {0, 0, 0, 0};
    int32_t maskImage = -1;  // index of the stencil mask that masks this image
    int32_t predictor = 1;   // of passed-through LZW or Flate data
    int32_t paletteSize = 0;
    std::vector<uint8_t> palette;  // paletteSize RGB triples
    float resolutionX = 0;         // dots per inch; negative: aspect ratio only
    float resolutionY = 0;
    int32_t inUse = 0;
    std::string decodeParms;  // extra /DecodeParms entries of passed-through data
    int32_t stripCount = 1;   // bands written as separate XObjects
    int32_t rowsPerStrip = 1;
    int32_t paletteObject = -1;
    int32_t passThrough = 0;           // the data is copied as it is, already encoded
    int32_t xobjectRef = 0;            // reference row of the first (or only) XObject
    PdfImageSource* source = nullptr;  // set by the loader while it writes
};

// One row of the XObject reference table; the row index names the resource.
struct PdfXObjectRef {
    int32_t objectNumber = 0;
    int32_t flags = 0;  // kXObjectUsedOnPage
    int32_t kind = 1;   // 1 image XObject
};

inline constexpr int32_t kXObjectUsedOnPage = 2;

struct PdfImageTable {
    std::vector<PdfImage> images;
    std::vector<PdfXObjectRef> refs;
};

// "/XObject" entries of the page's resource dictionary.
void PdfWriteXObjectResources(PdfDocument* document);

// Update mode: adds the XObjects drawn on an existing page to its resource dictionary
// text (a direct /XObject dictionary, a new one, or an indirect one written again as
// a replaced object) and clears their marks. False when they could not join it.
bool PdfMergeXObjectResources(PdfDocument* document, std::string& resources);

void PdfClearImage(PdfImage& image);
// Appends a reference row; object number 0 begins a new object for it. Returns the row.
int32_t PdfAddXObjectRef(PdfDocument* document, int kind, int32_t objectNumber);
// Writes one image XObject from the record (and, for the first XObject of an indexed
// image, its palette object).
void PdfWriteImageXObject(PdfDocument* document, int image, bool first);

// The loaders: the image index, or -1 with the record left for the caller to clear.
int PdfLoadTiffImage(PdfDocument* document, int index, const char* fileName, const char* options,
                     int parameter);
int PdfLoadJpegImage(PdfDocument* document, int index, const char* fileName, const char* options,
                     int parameter);
int PdfLoadGifImage(PdfDocument* document, int index, const char* fileName, const char* options,
                    int parameter);
int PdfLoadPngImage(PdfDocument* document, int index, const char* fileName, const char* options,
                    int parameter);

int PdfGetTiffSize(PdfDocument* document, const char* fileName, int page, int32_t* width,
                   int32_t* height);
int PdfGetTiffResolution(PdfDocument* document, const char* fileName, int page, int32_t* x,
                         int32_t* y);
int PdfGetJpegSize(PdfDocument* document, const char* fileName, int page, int32_t* width,
                   int32_t* height);
int PdfGetJpegResolution(PdfDocument* document, const char* fileName, int page, int32_t* x,
                         int32_t* y);
int PdfGetPngSize(PdfDocument* document, const char* fileName, int page, int32_t* width,
                  int32_t* height);
int PdfGetPngResolution(PdfDocument* document, const char* fileName, int page, int32_t* x,
                        int32_t* y);

namespace tess::engine {

void PdfResetImages(PdfDocument* document);
void PdfFreeImages(PdfDocument* document);

// The open image at `index`, or null.
PdfImage* PdfGetOpenImage(PdfDocument* document, int index);
// True when `index` names an open one-band stencil mask ("masked" option).
bool PdfIsStencilMask(PdfDocument* document, int index);

// The colour-space table as the images use it ("colorize"): the number of entries,
// and the object number of an entry, marked used on the current page.
int32_t PdfColorSpaceCount(PdfDocument* document);
int32_t PdfUseColorSpace(PdfDocument* document, int32_t index);

}  // namespace tess::engine
