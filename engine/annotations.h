#pragma once
// Notes and links of the current page, and the border state copied into each.
#include <cstdint>
#include <string>
#include <vector>

struct PdfDocument;

enum class PdfAnnotationKind : int32_t {
    kNote = 0,
    kLocalLink = 1,  // a page of this document
    kPdfLink = 2,    // a page of another PDF file
    kWebLink = 3,
    kLaunchLink = 4,
};

// Border of an annotation. Only the style and the width can be changed; colour and
// dash lengths keep their defaults.
struct PdfBorderState {
    int32_t style = 0;  // 0 solid, 1 dashed
    float width = 1;
    float red = 0, green = 0, blue = 0;
    float dashOn = 3, dashOff = 3;
};

struct PdfAnnotation {
    PdfAnnotationKind kind = PdfAnnotationKind::kNote;
    float rect[4] = {};        // llx lly urx ury, default user space
    int32_t objectNumber = 0;  // given when the page's /Annots array is written
    int32_t icon = 6;          // index into the icon names; 6 is Note
    std::string file;          // file name (PDF and launch links) or URL (web links)
    std::string contents;      // note text, a PDF text string
    std::string title;         // note title, a PDF text string
    bool hasTitle = false;
    int32_t open = 0;
    int32_t destination = 0;  // 0 retain, 1 fit page, 2 fit width, 3 fit height, 4 fit bbox
    int32_t page = 1;         // target page, from 1
    PdfBorderState border;
};

struct PdfAnnotationState {
    std::vector<PdfAnnotation> list;  // the current page's, in creation order
    PdfBorderState border;            // copied into each annotation created
    // Links of pages already written to pages not begun at that time.
    std::vector<PdfAnnotation> held;
};

// "/Annots[...] " in the page object when the page has annotations.
void PdfWriteAnnotsArray(PdfDocument* document);
// The annotation objects, after the page object.
void PdfWriteAnnotations(PdfDocument* document);
void PdfWriteBorder(PdfDocument* document, const PdfAnnotation& annotation);
void PdfAppendAnnotation(PdfDocument* document, PdfAnnotation annotation);
void PdfClearAnnotations(PdfDocument* document);
void PdfFreeAnnotations(PdfDocument* document);

namespace tess::engine {

// The held links, at the end of the document; a link whose page never came is
// reported and written without a destination.
void PdfWriteHeldLinks(PdfDocument* document);

}  // namespace tess::engine
