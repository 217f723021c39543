// Placing an image file on the page through the engine's image objects, which
// copy compressed data into the PDF where they can.
#include "api/place_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "api/entry_guard.h"
#include "api/format_detect.h"
#include "api/image_failures.h"
#include "api/plugin_bridge.h"
#include "engine/parameters.h"
#include "engine/pdf.h"
#include "engine/pdf_images.h"
#include "platform/files.h"

namespace tess::api {

namespace {

constexpr double kMaxPageSide = 14400;

// The engine's image kind a file is placed as: TIFF, JPEG or PNG; 0 for anything
// else (a GIF included), which needs converting first.
int PlacementKind(const unsigned char* head) {
    const int kind = EngineImageKind(head);
    return kind == kPdfImageGif ? 0 : kind;
}

bool ReadTenBytes(const std::string& path, unsigned char* head) {
    if (tess::platform::RegularFileSize(path) < 10) return false;
    return ReadFileHead(path, head, 10);
}

// Draws one open image into the box, opening (and ending) a page when none is open.
void DrawImage(ConvDocument& doc, int image) {
    double w = PdfGetImageExtent(doc.pdf.get(), 1, image);
    double h = PdfGetImageExtent(doc.pdf.get(), 2, image);
    bool fitted = false;
    double e = 1;
    if (!doc.pageOpen) {
        if (w >= kMaxPageSide || h >= kMaxPageSide) {
            e = std::min(kMaxPageSide / w, kMaxPageSide / h);
            fitted = true;
            doc.boxX = doc.boxY = 0;
            doc.boxWidth = std::trunc(w * e);
            doc.boxHeight = std::trunc(h * e);
            w *= e;
            h *= e;
        }
        doc.pageWidth = static_cast<int>(w);
        doc.pageHeight = static_cast<int>(h);
        ConvBeginPage(doc, w, h, ConvPageOpenKind::kPageByImage);
    }
    double sx = doc.boxWidth != 0 ? doc.boxWidth / w : 1;
    double sy = doc.boxHeight != 0 ? doc.boxHeight / h : 1;
    if (fitted) sx = sy = e;
    double drawnHeight = doc.boxHeight != 0 ? doc.boxHeight : h;
    double y = doc.pageHeight - doc.boxY - drawnHeight;
    // The box corner is placed by its own translation, so the rounding of the scale
    // factors in the written content can never move it.
    PdfSave(doc.pdf.get());
    PdfTranslate(doc.pdf.get(), static_cast<float>(doc.boxX), static_cast<float>(y));
    PdfScale(doc.pdf.get(), static_cast<float>(sx), static_cast<float>(sy));
    PdfPlaceImage(doc.pdf.get(), image, 0, 0, 1.0f);
    PdfRestore(doc.pdf.get());
    if (doc.keepPage == 0 && doc.pageOpenKind == ConvPageOpenKind::kPageByImage) {
        ConvEndPage(doc);
        doc.boxX = doc.boxY = 0;
        doc.boxWidth = doc.boxHeight = 0;
    }
}

int OpenImage(ConvDocument& doc, int kind, const std::string& path, int page) {
    return kind == kPdfImageTiff ? PdfOpenImagePage(doc.pdf.get(), kind, path.c_str(), page)
                                 : PdfOpenImageFile(doc.pdf.get(), kind, path.c_str());
}

bool UsableSize(ConvDocument& doc, int image) {
    double w = PdfGetImageExtent(doc.pdf.get(), 1, image);
    double h = PdfGetImageExtent(doc.pdf.get(), 2, image);
    return w >= 1 && h >= 1 && std::isfinite(w) && std::isfinite(h);
}

}  // namespace

int ConvPlaceImageFile(ConvDocument& doc, const std::string& source, int tiffPage,
                       const FileHead* known) {
    if (doc.documentType == ConvDocumentType::kDocStamp || ConvIsCopyDocument(doc))
        return ConvRefused("a document opened for stamping, splitting or merging takes no images");
    unsigned char head[10];
    if (known) {
        if (known->size < sizeof head) {
            ConvRecordFailure("too short to be an image");
            return 0;
        }
        std::memcpy(head, known->bytes.data(), sizeof head);
    } else if (!ReadTenBytes(source, head)) {
        ConvRecordFailure("too short to be an image");
        return 0;
    }
    std::string path = source;
    std::optional<tess::platform::TempFile> converted;  // removed when placing ends
    int kind = PlacementKind(head);
    if (kind == 0) {
        converted.emplace("cvi");
        converted->Remove();
        if (!ConvConvertForPlacement(doc, path, *converted))
            return ConvRefused("the outside converter could not convert it");
        if (!ReadTenBytes(path, head) || (kind = PlacementKind(head)) == 0)
            return ConvRefused("the outside converter gave no TIFF, JPEG or PNG file");
    }
    const bool onePage = kind != kPdfImageTiff || tiffPage > 0;
    for (int page = tiffPage > 0 ? tiffPage : 1;; ++page) {
        int image = OpenImage(doc, kind, path, page);
        if (image < 0) {
            if (page == (tiffPage > 0 ? tiffPage : 1)) {
                ConvRecordEngineFailure(doc);
                return 0;
            }
            break;
        }
        // A zero-sized image would make a zero page and divide by zero in the scale.
        if (!UsableSize(doc, image)) {
            PdfCloseImage(doc.pdf.get(), image);
            return ConvRefused("the image has no size");
        }
        DrawImage(doc, image);
        PdfCloseImage(doc.pdf.get(), image);
        if (onePage) break;
    }
    return 1;
}

}  // namespace tess::api
