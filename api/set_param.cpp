// ConvSetParam: every document setting and the page control, by numbered code.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "api/conv.h"
#include "api/conv_document.h"
#include "api/entry_guard.h"
#include "api/fonts_by_code.h"
#include "api/pdf_text.h"
#include "api/split_merge.h"
#include "api/utf8.h"
#include "common/lower.h"
#include "common/read_decimal.h"
#include "engine/pdf.h"

namespace tess::api {

namespace {

// The PDF versions code 125 chooses: 1, 2 and 3 are PDF 1.3, 1.4 and 1.5.
constexpr int kPdfVersionChoices[] = {kPdf13, kPdf14, kPdf15};

constexpr const char* kNotForStamping = "not a setting of a document opened for stamping";

constexpr const char* kSettingRefused = "the engine refused the setting";

bool Empty(const char* s) {
    return !s || !*s;
}

double DecimalText(const char* s) {
    if (!s) return 0;
    char* end = nullptr;
    double v = tess::common::ReadDecimal(s, &end);
    // Infinity or NaN would make a degenerate scale: such a text means "natural size".
    return (end == s || !std::isfinite(v)) ? 0 : v;
}

int SetPageRange(ConvDocument& doc, intptr_t a, intptr_t b) {
    if (a == 0 && b == 0) {
        doc.imageFirstPage = 1;
        doc.imagePageCount = 0;
        return 1;
    }
    if (a > 0 && b > 0 && a <= INT32_MAX && b <= INT32_MAX) {
        doc.imageFirstPage = static_cast<int>(a);
        doc.imagePageCount = static_cast<int>(b);
        return 1;
    }
    return ConvRefused("page range refused: a first page and a count, both above 0 (or both 0)");
}

int SetEncryption(ConvDocument& doc, intptr_t a, intptr_t b, const char* s, const char* t) {
    // Objects written before security is chosen would stay plaintext in an encrypted
    // file, so security is settled before the first page.
    if (doc.pageEverBegun) return ConvRefused("security is set before the first page");
    if (a == 0 && b == 0 && !s && !t) {
        return PdfSetSecurity(doc.pdf.get(), 0, 0, 0, "", "")
                   ? 1
                   : ConvEngineRefused(doc.pdf.get(), kSettingRefused);
    }
    int keyLength = (a == 40 || a == 5) ? 5 : 16;
    auto bit = [](int n) { return 1 << (n - 1); };
    int permissions = 0;
    if (b & 1) permissions |= bit(3) | bit(12);
    if (b & 2) permissions |= bit(5) | bit(10);
    if (b & 4) permissions |= bit(4) | bit(6) | bit(9) | bit(11);
    char owner[33] = {};
    char user[33] = {};
    if (s) std::strncpy(owner, s, 32);
    if (t) std::strncpy(user, t, 32);
    // The engine may still refuse (it has written objects already): say so.
    return PdfSetSecurity(doc.pdf.get(), 1, permissions, keyLength, owner, user)
               ? 1
               : ConvEngineRefused(doc.pdf.get(), kSettingRefused);
}

void SetTextFont(ConvDocument& doc, intptr_t a, intptr_t b, const char* s) {
    if (a == 1 && s) {
        doc.textFontName = CutUtf8(s, kFontNameMax);
    } else {
        std::string name;
        if (a == 1 || a == 2 || a == 3 || !ConvFontNameFromCode(static_cast<int>(a), name))
            name = "Times-Roman";
        doc.textFontName = name;
    }
    if (b > 0 && b <= INT32_MAX) doc.textFontSize = static_cast<int>(b);
}

bool PresetSize(intptr_t a, intptr_t b, int& w, int& h) {
    static constexpr int kPresets[6][2] = {{842, 1190}, {594, 792}, {421, 595},
                                           {501, 709},  {612, 792}, {612, 1008}};
    if (a >= 1 && a <= 6 && b == a) {
        w = kPresets[a - 1][0];
        h = kPresets[a - 1][1];
        return true;
    }
    if (a >= 10 && a <= 14399 && b >= 10 && b <= 14399) {
        w = static_cast<int>(a);
        h = static_cast<int>(b);
        return true;
    }
    return false;
}

int SetPage(ConvDocument& doc, intptr_t a, intptr_t b, const char* t) {
    if (a == 0) {
        if (b != 0) return ConvRefused("a page is ended with a = 0 and b = 0");
        ConvEndPage(doc);
        ConvResetPageState(doc, false);
        return 1;
    }
    int w = 0, h = 0;
    if (!PresetSize(a, b, w, h))
        return ConvRefused(("page size " + std::to_string(a) + " x " + std::to_string(b) +
                            " refused: a preset 1 to 6 (a = b), or 10 to 14399 points a side")
                               .c_str());
    doc.pageWidth = w;
    doc.pageHeight = h;
    ConvEndPage(doc);
    ConvBeginPage(doc, w, h, ConvPageOpenKind::kPageByCaller);
    ConvResetPageState(doc, false);
    if (!(t && tess::common::EqualsNoCase(t, "NoTextPos"))) ConvSetTextOrigin(doc);
    return 1;
}

void SetViewerOptions(ConvDocument& doc, intptr_t a, intptr_t b) {
    int pageMode = -1;
    static constexpr int kModeBits[] = {0x1, 0x2, 0x4, 0x8};
    for (int i = 0; i < 4; ++i)
        if (a & kModeBits[i]) pageMode = i + 1;
    int openAction = -1;
    static constexpr int kActionBits[] = {0x40, 0x80, 0x100, 0x200};
    for (int i = 0; i < 4; ++i)
        if (a & kActionBits[i]) openAction = i + 1;
    int prefs = static_cast<int>(a & 0x3F000);
    int openPage = (b > 0 && b <= INT32_MAX) ? static_cast<int>(b) : 1;
    PdfSetViewerOptions(doc.pdf.get(), pageMode, openAction, prefs, openPage);
}

int RotationFromDegrees(intptr_t a) {
    if (a >= 46 && a <= 135) return 90;
    if (a >= 136 && a <= 225) return 180;
    if (a >= 226 && a <= 315) return 270;
    return 0;
}

int SetCompression(ConvDocument& doc, intptr_t a, const char* s) {
    if (a < 1 || a > 3) return 1;
    if (!s) return ConvRefused("no compression name");
    std::string stored;
    if (a == CONV_CLASS_BLACK_WHITE) {
        for (const char* n : CONV_BLACK_WHITE_COMPRESSIONS)
            if (tess::common::EqualsNoCase(s, n)) stored = n;
    } else {
        for (const char* n : CONV_GREY_COLOUR_COMPRESSIONS)
            if (tess::common::EqualsNoCase(s, n)) stored = n;
        if (tess::common::EqualsNoCase(s, "jpg")) stored = "jpeg";
    }
    if (stored.empty())
        return ConvRefused(("compression \"" + std::string(s) + "\" refused for " +
                            (a == CONV_CLASS_BLACK_WHITE ? "black and white (lzw, zip, g3 or g4)"
                                                         : "grey and colour (lzw, zip, packbits "
                                                           "or jpeg)"))
                               .c_str());
    doc.compressionName[a - 1] = stored;
    return 1;
}

// A closed comment note of 50 x 50 points at x = a and b below the page top, kept
// 10 points inside the top-left corner and at most 10 points from the right and bottom.
void AddNote(ConvDocument& doc, intptr_t a, intptr_t b, const char* title, const char* contents) {
    const double x = std::min<double>(a <= 0 ? 10 : static_cast<double>(a), doc.pageWidth - 10);
    const double y = std::min<double>(b <= 0 ? 10 : static_cast<double>(b), doc.pageHeight - 10);
    const double top = doc.pageHeight - y;
    const std::string titleText = title ? PdfTextArgument(title) : std::string();
    const std::string contentsText = contents ? PdfTextArgument(contents) : std::string();
    PdfAddNote(doc.pdf.get(), static_cast<float>(x), static_cast<float>(top - 50),
               static_cast<float>(x + 50), static_cast<float>(top),
               contents ? contentsText.c_str() : nullptr, title ? titleText.c_str() : nullptr,
               "comment", 0);
}

}  // namespace

}  // namespace tess::api

using namespace tess::api;

int ConvSetParam(int handle, int code, intptr_t a, intptr_t b, const char* s, const char* t) try {
    ConvRecordFailure("");
    ConvDocument* found = ConvDocumentOf(handle);
    if (!found) return 0;
    ConvDocument& doc = *found;
    const bool stamping = doc.documentType == ConvDocumentType::kDocStamp;
    const bool appending = doc.documentType == ConvDocumentType::kDocAppend;
    // Pages copied by their text cannot be encrypted, and pages of their own would
    // go into a file that is only read or not yet written.
    if (ConvIsCopyDocument(doc) && (code == CONV_ENCRYPTION || code == CONV_PAGE))
        return ConvRefused("not a setting of a split source or a merge target");
    switch (code) {
        case CONV_IMAGE_PAGE_RANGE:
            return stamping ? ConvRefused(kNotForStamping) : SetPageRange(doc, a, b);
        case CONV_IMAGE_BOX:
            if (stamping) return ConvRefused(kNotForStamping);
            doc.boxX = static_cast<int>(a);
            doc.boxY = static_cast<int>(b);
            doc.boxWidth = DecimalText(s);
            doc.boxHeight = DecimalText(t);
            return 1;
        case CONV_ENCRYPTION:
            if (appending) return ConvRefused("a file appended to keeps its own security");
            if (stamping) return ConvRefused(kNotForStamping);
            return SetEncryption(doc, a, b, s, t);
        case CONV_TEXT_FONT:
            if (stamping) return ConvRefused(kNotForStamping);
            SetTextFont(doc, a, b, s);
            return 1;
        case CONV_RESERVED_107:
            doc.reserved107 = static_cast<int>(a);
            return 1;
        case CONV_TEXT_STYLE:
            if (a >= 0) doc.textBold = static_cast<int>(a);
            if (b >= 0) doc.textItalic = static_cast<int>(b);
            return 1;
        case CONV_PAGE:
            return stamping ? ConvRefused(kNotForStamping) : SetPage(doc, a, b, t);
        case CONV_BOOKMARK:
            if (Empty(s)) return ConvRefused("no bookmark text");
            if (appending) return ConvRefused("a file appended to takes no bookmarks");
            if (stamping) return ConvRefused(kNotForStamping);
            doc.bookmarkText = CutUtf8(s, kBookmarkMax);
            return 1;
        case CONV_PRODUCER:
            // Answers 0 whether or not the text was set: the answer tells nothing, and
            // no reason is kept.
            if (!Empty(s)) PdfSetProducer(doc.pdf.get(), PdfTextArgument(s).c_str());
            return 0;
        case CONV_IGNORE_IMAGE_MASK:
            if (a < 0 || a > 100) return ConvRefused("value out of range: 0 to 100");
            PdfSetIgnoreImageMask(doc.pdf.get(), static_cast<int>(a));
            return 1;
        case CONV_ADD_NOTE:
            AddNote(doc, a, b, s, t);
            return 0;  // the answer tells nothing of the note: no reason is kept
        case CONV_VIEWER_OPTIONS:
            if (stamping) return ConvRefused(kNotForStamping);
            SetViewerOptions(doc, a, b);
            return 1;
        case CONV_PAGE_ROTATION:
            if (stamping) return ConvRefused(kNotForStamping);
            PdfSetPageRotation(doc.pdf.get(), RotationFromDegrees(a));
            return 1;
        case CONV_COMPRESSION:
            return SetCompression(doc, a, s);
        case CONV_CLEAR_COMPRESSION:
            for (auto& name : doc.compressionName) name.clear();
            return 1;
        case CONV_PDF_VERSION:
            if (stamping) return ConvRefused(kNotForStamping);
            if (a >= 1 && a <= 3) PdfSetCompatibility(doc.pdf.get(), kPdfVersionChoices[a - 1]);
            return 1;
        case CONV_DESKEW:
            doc.deskewEnabled = a >= 1 ? 1 : 0;
            return 1;
        case CONV_RESERVED_127:
            doc.flag127 = a >= 1 ? 1 : 0;
            return 1;
        case CONV_JPEG_QUALITY:
            doc.jpegQuality = static_cast<int>(a);
            return 0;  // stored, unchecked: the answer tells nothing, no reason is kept
        case CONV_STAMP_PAGE_RANGE:
            // A stamping document takes it and answers 0, as callers of this code expect;
            // any other document refuses it with a reason.
            if (!stamping) return ConvRefused("only a setting of a document opened for stamping");
            doc.stampFirstPage = static_cast<int>(a);
            doc.stampPageCount = static_cast<int>(b);
            return 0;
        case CONV_SPLIT_MODE:
        case CONV_MERGE_INPUT:
        case CONV_PROGRESS_CALLBACK:
        case CONV_LOG_FILE:
        case CONV_CANCEL_FLAG:
        case CONV_SOURCE_PASSWORDS:
            return ConvSetCopyParam(doc, code, a, b, s, t);
        default:
            return ConvRefused(("unknown setting code " + std::to_string(code)).c_str());
    }
} catch (...) {
    return ConvThrown(0);
}
