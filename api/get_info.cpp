// ConvGetInfo: questions about image files (no handle needed) and about documents.
#include <cstdlib>
#include <cstring>
#include <string>

#include "api/conv.h"
#include "api/conv_document.h"
#include "api/entry_guard.h"
#include "api/fonts_by_code.h"
#include "api/format_detect.h"
#include "api/image_info.h"
#include "api/text_measure.h"
#include "common/lower.h"
#include "engine/pdf.h"
#include "imaging/image_library.h"
#include "platform/files.h"

namespace tess::api {

namespace {

// File and page-size queries write an output only at a real address: callers pass
// 0 (or any small number) for an output they do not want.
void PutIfAddress(intptr_t out, int value) {
    if (static_cast<uintptr_t>(out) > 1000) *reinterpret_cast<int*>(out) = value;
}

// The setting queries always write, but skip a null address instead of crashing.
void PutIfNotNull(intptr_t out, int value) {
    if (out) *reinterpret_cast<int*>(out) = value;
}

int PageFromText(const char* t) {
    if (!t) return 1;
    char* end = nullptr;
    long v = std::strtol(t, &end, 10);
    if (end == t) return 0;
    if (v < 0 || v > INT32_MAX) return 0;
    return static_cast<int>(v);
}

// Why a file query answers nothing for a file of `format`.
void RecordUnreadable(const char* path, int format) {
    if (format == CONV_FORMAT_PSD) {
        ConvRecordFailure("a Photoshop file: only the outside converter reads it");
        return;
    }
    ConvRecordFailure(UnrecognisedFileReason(path, "not an image file this program reads").c_str());
}

// The image library's reason for a header it could not read, or `fallback`.
void RecordImageFailure(const char* fallback) {
    const std::string& why = tess::imaging::LastImageFailure();
    ConvRecordFailure(why.empty() ? fallback : why.c_str());
}

int FileQuery(int code, intptr_t out1, intptr_t out2, const char* s, const char* t) {
    if (!s || !*s) return ConvRefused("no file named");
    int format = DetectImageFormat(s);
    // PSD files are read by the plug-in alone: no query answers for them.
    if (format < CONV_FORMAT_BMP || format >= CONV_FORMAT_PSD) {
        RecordUnreadable(s, format);
        return 0;
    }
    ImageFacts facts;
    if (format == CONV_FORMAT_TIFF) {
        const int page = code == CONV_INFO_PAGE_COUNT ? 1 : PageFromText(t);
        bool ok = ReadTiffFacts(s, page, facts);
        if (!ok && facts.pages > 0 && (page < 1 || page > facts.pages))
            ConvRecordFailure(("no page " + std::to_string(page)).c_str());
        else if (!ok)
            RecordImageFailure("its page directory cannot be read");
        if (code == CONV_INFO_PAGE_COUNT) {
            // The pages that can be read are counted; a file whose pages go on past
            // them is not whole, which the last failure tells its caller.
            if (ok && facts.cut_short.page > 0)
                ConvRecordFailure({.page = facts.cut_short.page, .cause = facts.cut_short.cause});
            return facts.pages;
        }
        if (!ok) {
            // The file was read, but the page is not there: both outputs become 0.
            if (code != CONV_INFO_BITS_PER_PIXEL) {
                PutIfAddress(out1, 0);
                PutIfAddress(out2, 0);
            }
            return 0;
        }
    } else {
        if (!ReadLibraryFacts(s, format, facts)) RecordImageFailure("its header cannot be read");
        if (code == CONV_INFO_PAGE_COUNT) return facts.pages > 0 ? facts.pages : 1;
        if (facts.xdpi < 1) facts.xdpi = 72;
        if (facts.ydpi < 1) facts.ydpi = 72;
    }
    switch (code) {
        case CONV_INFO_IMAGE_SIZE:
        case CONV_INFO_IMAGE_HEIGHT:
            PutIfAddress(out1, facts.width);
            PutIfAddress(out2, facts.height);
            return code == CONV_INFO_IMAGE_SIZE ? facts.width : facts.height;
        case CONV_INFO_XDPI:
        case CONV_INFO_YDPI:
            PutIfAddress(out1, facts.xdpi);
            PutIfAddress(out2, facts.ydpi);
            return code == CONV_INFO_XDPI ? facts.xdpi : facts.ydpi;
        case CONV_INFO_BITS_PER_PIXEL:
            return facts.bits_per_pixel;
    }
    return 0;
}

}  // namespace

int ConvGetParam(ConvDocument& doc, int code, intptr_t out1, intptr_t out2, char* s) {
    switch (code) {
        case CONV_INFO_TOTAL_PAGES:
            return PdfWrittenPageCount(doc.pdf.get());
        case CONV_INFO_PAGE_SIZE:
            if (doc.documentType == ConvDocumentType::kDocStamp)
                return ConvRefused("a document opened for stamping has no page of its own");
            PutIfAddress(out1, doc.pageWidth);
            PutIfAddress(out2, doc.pageHeight);
            return (s && tess::common::EqualsNoCase(s, "height")) ? doc.pageHeight : doc.pageWidth;
        case CONV_INFO_COMPRESSION: {
            if (out1 < 1 || out1 > 3) return ConvRefused("no compression class: 1 to 3");
            if (!s) return ConvRefused("no text to write the name into");
            const std::string& name = doc.compressionName[out1 - 1];
            std::memcpy(s, name.c_str(), name.size() + 1);
            return out1 == 3 ? 1 : 0;
        }
        case CONV_INFO_DESKEW:
            PutIfNotNull(out1, doc.deskewEnabled);
            return doc.deskewEnabled;
        case CONV_INFO_FLAG_127:
            PutIfNotNull(out1, doc.flag127);
            return doc.flag127;
        case CONV_INFO_JPEG_QUALITY:
            PutIfNotNull(out1, doc.jpegQuality);
            return doc.jpegQuality;
        case CONV_INFO_IMAGE_PAGE_RANGE:
            PutIfNotNull(out1, doc.imageFirstPage);
            PutIfNotNull(out2, doc.imagePageCount);
            return 1;
        case CONV_INFO_TEXT_WIDTH:
        case CONV_INFO_TEXT_HEIGHT: {
            // out1 is a standard font's code (0: the text font), out2 a size (0: the
            // text size), both plain integers.
            std::string font = doc.textFontName;
            if (out1 != 0 && !ConvFontNameFromCode(static_cast<int>(out1), font))
                return ConvRefused(("no standard font of code " + std::to_string(out1)).c_str());
            if (out2 < 0 || out2 > INT32_MAX) return ConvRefused("a size below 0");
            const int size = out2 == 0 ? doc.textFontSize : static_cast<int>(out2);
            if (!s || !*s) return ConvRefused("no text to measure");
            return code == CONV_INFO_TEXT_WIDTH ? ConvMeasureTextWidth(doc, s, font, size)
                                                : ConvMeasureTextHeight(doc, s, font, size);
        }
    }
    return ConvRefused(("unknown query code " + std::to_string(code)).c_str());
}

}  // namespace tess::api

using namespace tess::api;

int ConvGetInfo(int handle, int code, intptr_t out1, intptr_t out2, char* s, const char* t) try {
    ConvRecordFailure("");
    switch (code) {
        case CONV_INFO_PAGE_COUNT:
        case CONV_INFO_IMAGE_SIZE:
        case CONV_INFO_IMAGE_HEIGHT:
        case CONV_INFO_XDPI:
        case CONV_INFO_YDPI:
        case CONV_INFO_BITS_PER_PIXEL:
            return FileQuery(code, out1, out2, s, t);
    }
    ConvDocument* doc = ConvDocumentOf(handle);
    if (!doc) return 0;
    return ConvGetParam(*doc, code, out1, out2, s);
} catch (...) {
    return ConvThrown(0);
}
