// Size and resolution queries on image files, answered from the file alone.
#include "engine/document.h"

using namespace tess::engine;

namespace {

// A query of one file kind: the file, its page and the two answers it fills.
using Query = int (*)(PdfDocument*, const char*, int, int32_t*, int32_t*);

struct KindQueries {
    int kind;
    Query size;
    Query resolution;
};

constexpr KindQueries kQueries[] = {
    {kPdfImageTiff, PdfGetTiffSize, PdfGetTiffResolution},
    {kPdfImageJpeg, PdfGetJpegSize, PdfGetJpegResolution},
    {kPdfImagePng, PdfGetPngSize, PdfGetPngResolution},
};

// Asks the `which` query of the file's kind; -1 for a kind no query reads.
int Ask(PdfDocument* document, Query KindQueries::*which, const char* fileName, int kind, int page,
        int32_t* first, int32_t* second) try {
    if (!PdfIsValid(document)) return -1;
    for (const KindQueries& q : kQueries)
        if (q.kind == kind) return (q.*which)(document, fileName, page, first, second);
    return -1;
} catch (...) {
    return PdfThrown(document, -1);
}

}  // namespace

int PdfGetImageSize(PdfDocument* document, const char* fileName, int kind, int page, int32_t* width,
                    int32_t* height) {
    return Ask(document, &KindQueries::size, fileName, kind, page, width, height);
}

int PdfGetImageResolution(PdfDocument* document, const char* fileName, int kind, int page,
                          int32_t* x, int32_t* y) {
    return Ask(document, &KindQueries::resolution, fileName, kind, page, x, y);
}
