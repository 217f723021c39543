// Stamping documents: an existing PDF opened to receive image, text and line stamps
// on its pages. The stamps are kept in the order added and drawn when the handle is
// closed, as one incremental update after the file's last byte.
#include <optional>
#include <string>

#include "api/conv.h"
#include "api/conv_document.h"
#include "api/entry_guard.h"
#include "api/format_detect.h"
#include "api/split_merge.h"
#include "api/stamp_draw.h"
#include "engine/pdf.h"
#include "fonts/fonts.h"

using namespace tess::api;

namespace {

bool IsAnchor(int v) {
    return v >= CONV_ANCHOR_CENTRE && v <= CONV_ANCHOR_TOP_LEFT;
}

// A stamping document, or null with the reason recorded (the last failure is
// cleared first: each stamp call starts without one).
ConvDocument* StampDocument(int handle) {
    ConvRecordFailure("");
    ConvDocument* doc = ConvDocumentOf(handle);
    if (doc && doc->documentType != ConvDocumentType::kDocStamp) {
        ConvRecordFailure("not a document opened for stamping");
        return nullptr;
    }
    return doc;
}

// The common fields of a stamp; false, with the reason recorded, when the
// position is neither a point on the page nor one anchor in both coordinates, or
// a margin is negative.
bool Position(ConvStampItem& item, int x, int y, int marginX, int marginY, int rotation) {
    const bool anchored = IsAnchor(x) && x == y;
    if (!anchored && (x < 0 || y < 0))
        return ConvRefused(
            "position refused: points from the top-left corner, or one anchor "
            "for both x and y");
    if (marginX < 0 || marginY < 0) return ConvRefused("a margin below 0");
    item.x = x;
    item.y = y;
    item.marginX = marginX;
    item.marginY = marginY;
    item.rotation = ((rotation % 360) + 360) % 360;
    return true;
}

// A link to a page of this document, "#n", must name one of its pages: anything
// else would become a link to page 1 or to no page at all.
bool LocalLinkFits(PdfDocument* pdf, const std::string& link) {
    if (link.empty() || link[0] != '#') return true;
    const std::string digits = link.substr(1);
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int page = std::stoi(digits);
    return page >= 1 && page <= PdfExistingPageCount(pdf);
}

}  // namespace

int ConvOpenDocumentForStamp(const char* path) try {
    ConvRecordFailure("");
    std::string canonical;
    if (!ConvPathCanOpen(path, &canonical)) return -1;
    std::optional<int> answer;
    PdfDocument* pdf =
        ConvAttachedDocument([&](PdfDocument* fresh) { return PdfAttachUpdate(fresh, path); },
                             "cannot open it", &answer);
    if (!pdf) {
        if (!answer) return -1;
        if (*answer == -3) return -3;
        return PdfIsEncryptedFile(path) == 1 ? -2 : -1;
    }
    const int handle = ConvAdoptDocument(pdf, ConvDocumentType::kDocStamp, std::move(canonical));
    return handle > 0 ? handle : -1;
} catch (...) {
    return ConvThrown(-1);
}

int ConvAddImageStamp(int handle, const char* path, int x, int y, int marginX, int marginY,
                      int width, int height, int scalePercent, int rotation) try {
    ConvDocument* doc = StampDocument(handle);
    if (!doc) return 0;
    if (!path || !*path) return ConvRefused("no image file named");
    if (width < 0 || height < 0) return ConvRefused("a size below 0");
    // A file that is no image the stamps can show would be missing from every page.
    if (ConvStampImageKind(path) == 0) {
        ConvRecordFailure(
            {.file = path,
             .cause = UnrecognisedFileReason(path, "not a TIFF, JPEG, GIF or PNG file")});
        return 0;
    }
    ConvStampItem item;
    item.kind = ConvStampKind::kImage;
    if (!Position(item, x, y, marginX, marginY, rotation)) return 0;
    item.text = path;
    item.width = width;
    item.height = height;
    item.scalePercent = scalePercent;
    doc->stamps.push_back(std::move(item));
    return 1;
} catch (...) {
    return ConvThrown(0);
}

int ConvAddTextStamp(int handle, const char* text, const char* fontName, int size, int colour,
                     int x, int y, int marginX, int marginY, int boxWidth, int rotation,
                     int options, const char* link) try {
    ConvDocument* doc = StampDocument(handle);
    if (!doc) return 0;
    if (!text || !*text) return ConvRefused("no text");
    if (boxWidth < 0) return ConvRefused("a box width below 0");
    ConvStampItem item;
    item.kind = ConvStampKind::kText;
    if (!Position(item, x, y, marginX, marginY, rotation)) return 0;
    item.fontName = fontName && *fontName ? std::string(fontName) : std::string("Times-Roman");
    if (item.fontName.size() > kFontNameMax) item.fontName.resize(kFontNameMax);
    // A stamp whose font cannot be found would draw nothing: it is refused now.
    if (PdfFindFont(doc->pdf.get(), item.fontName.c_str(), doc->textEncodingName.c_str(), 0) < 0)
        return ConvEngineRefused(doc->pdf.get(), ("font " + item.fontName + " not found").c_str());
    item.fontSize = size > 0 ? size : 16;
    item.colour = colour == 0 ? 0x010101 : colour;
    item.width = boxWidth;
    item.options = options;
    item.text = text;
    if (link) item.link = link;
    if (!LocalLinkFits(doc->pdf.get(), item.link))
        return ConvRefused(("the link " + item.link + " names no page of the document").c_str());
    doc->stamps.push_back(std::move(item));
    return 1;
} catch (...) {
    return ConvThrown(0);
}

int ConvAddLineStamp(int handle, int x, int y, int marginX, int marginY, int lengthPercent,
                     int width, int colour, int rotation) try {
    ConvDocument* doc = StampDocument(handle);
    if (!doc) return 0;
    if (lengthPercent < 0) return ConvRefused("a length below 0");
    if (width < 0) return ConvRefused("a width below 0");
    ConvStampItem item;
    item.kind = ConvStampKind::kLine;
    if (!Position(item, x, y, marginX, marginY, rotation)) return 0;
    item.lengthPercent = lengthPercent;
    item.lineWidth = width > 0 ? width : 1;
    item.colour = colour;
    doc->stamps.push_back(std::move(item));
    return 1;
} catch (...) {
    return ConvThrown(0);
}
