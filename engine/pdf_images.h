#pragma once
// Public image operations of the PDF engine: images opened from TIFF, JPEG, GIF and
// PNG files are written at once as image XObjects and then drawn on pages by index.
#include <cstdint>

struct PdfDocument;

enum PdfImageFileKind : int {
    kPdfImageTiff = 1,
    kPdfImageJpeg = 2,
    kPdfImageGif = 3,
    kPdfImagePng = 4,
};

// Opens an image of the given kind; the image index, or -1. Refused without an
// output file (document or page scope is required).
int PdfOpenImageFile(PdfDocument* document, int kind, const char* fileName);
// The same for one page of a TIFF file (1-based); other kinds ignore the page.
int PdfOpenImagePage(PdfDocument* document, int kind, const char* fileName, int page);
// Opens by type name ("tiff", "jpeg", "gif", "png", any case) with one option
// ("page", "mask", "masked", "colorize", "invert", "ignoremask" or "") and its
// integer parameter.
int PdfOpenImage(PdfDocument* document, const char* type, const char* fileName, const char* options,
                 int parameter);
// Draws the image with its lower-left corner at (x, y), `scale` units a pixel.
// Refused when no page is open.
void PdfPlaceImage(PdfDocument* document, int image, float x, float y, float scale);
// Frees the image's record; its XObjects stay in the file.
void PdfCloseImage(PdfDocument* document, int image);

// Queries on image files (TIFF, JPEG, PNG); nothing is added to the document.
// 1, or -1. Outputs may be null.
int PdfGetImageSize(PdfDocument* document, const char* fileName, int kind, int page, int32_t* width,
                    int32_t* height);
// Dots per inch truncated to integers; negative values give only the aspect ratio.
int PdfGetImageResolution(PdfDocument* document, const char* fileName, int kind, int page,
                          int32_t* x, int32_t* y);
// Number of pages of a TIFF file, or -1 when it cannot be opened as TIFF.
int PdfCountTiffPages(PdfDocument* document, const char* fileName);
