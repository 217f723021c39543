// CJK fonts used on the predefined CMaps: no font program, only the metrics of a
// font descriptor and the CID ordering that the CMap selects.

#include <cstring>

#include "common/lower.h"
#include "engine/document.h"
#include "fonts/font_layer.h"

using namespace tess::engine;

namespace {

enum Ordering : int32_t { kGB1 = 0, kCNS1 = 1, kJapan1 = 2, kKorea1 = 3, kIdentity = 4 };

struct OrderingInfo {
    const char* name;
    int supplement;
};
constexpr OrderingInfo kOrderings[] = {
    {"GB1", 0}, {"CNS1", 1}, {"Japan1", 2}, {"Korea1", 1}, {"Identity", 0}};

struct CMapInfo {
    const char* name;
    int32_t ordering;
    int32_t minCompatibility;
};

constexpr CMapInfo kCMaps[] = {
    {"GB-EUC-H", kGB1, kPdf12},
    {"GB-EUC-V", kGB1, kPdf12},
    {"GBpc-EUC-H", kGB1, kPdf12},
    {"GBpc-EUC-V", kGB1, kPdf13},
    {"GBK-EUC-H", kGB1, kPdf13},
    {"GBK-EUC-V", kGB1, kPdf13},
    {"GBKp-EUC-H", kGB1, kPdf14},
    {"GBKp-EUC-V", kGB1, kPdf14},
    {"GBK2K-H", kGB1, kPdf14},
    {"GBK2K-V", kGB1, kPdf14},
    {"UniGB-UCS2-H", kGB1, kPdf13},
    {"UniGB-UCS2-V", kGB1, kPdf13},
    {"B5pc-H", kCNS1, kPdf12},
    {"B5pc-V", kCNS1, kPdf12},
    {"HKscs-B5-H", kCNS1, kPdf14},
    {"HKscs-B5-V", kCNS1, kPdf14},
    {"ETen-B5-H", kCNS1, kPdf12},
    {"ETen-B5-V", kCNS1, kPdf12},
    {"ETenms-B5-H", kCNS1, kPdf13},
    {"ETenms-B5-V", kCNS1, kPdf13},
    {"CNS-EUC-H", kCNS1, kPdf12},
    {"CNS-EUC-V", kCNS1, kPdf12},
    {"UniCNS-UCS2-H", kCNS1, kPdf13},
    {"UniCNS-UCS2-V", kCNS1, kPdf13},
    {"83pv-RKSJ-H", kJapan1, kPdf12},
    {"90ms-RKSJ-H", kJapan1, kPdf12},
    {"90ms-RKSJ-V", kJapan1, kPdf12},
    {"90msp-RKSJ-H", kJapan1, kPdf13},
    {"90msp-RKSJ-V", kJapan1, kPdf13},
    {"90pv-RKSJ-H", kJapan1, kPdf12},
    {"Add-RKSJ-H", kJapan1, kPdf12},
    {"Add-RKSJ-V", kJapan1, kPdf12},
    {"EUC-H", kJapan1, kPdf13},
    {"EUC-V", kJapan1, kPdf13},
    {"Ext-RKSJ-H", kJapan1, kPdf12},
    {"Ext-RKSJ-V", kJapan1, kPdf12},
    {"H", kJapan1, kPdf12},
    {"V", kJapan1, kPdf12},
    {"UniJIS-UCS2-H", kJapan1, kPdf13},
    {"UniJIS-UCS2-V", kJapan1, kPdf13},
    {"UniJIS-UCS2-HW-H", kJapan1, kPdf13},
    {"UniJIS-UCS2-HW-V", kJapan1, kPdf13},
    {"KSC-EUC-H", kKorea1, kPdf12},
    {"KSC-EUC-V", kKorea1, kPdf12},
    {"KSCms-UHC-H", kKorea1, kPdf12},
    {"KSCms-UHC-V", kKorea1, kPdf12},
    {"KSCms-UHC-HW-H", kKorea1, kPdf13},
    {"KSCms-UHC-HW-V", kKorea1, kPdf13},
    {"KSCpc-EUC-H", kKorea1, kPdf12},
    {"UniKS-UCS2-H", kKorea1, kPdf13},
    {"UniKS-UCS2-V", kKorea1, kPdf13},
    {"Identity-H", kIdentity, kPdf12},
    {"Identity-V", kIdentity, kPdf12},
};

struct CjkFont {
    const char* name;
    int32_t ordering;
    int32_t flags;
    float fontBBox[4];
    int32_t capHeight, xHeight, ascent, descent, stemV, stemH;
};

#define TESS_GB1_METRICS {-250, -143, 600, 857}, 857, 599, 857, -143, 91, 91
constexpr CjkFont kCjkFonts[] = {
    {"HeiseiKakuGo-W5", kJapan1, 4, {-92, -250, 1010, 922}, 737, 553, 752, -221, 114, 0},
    {"HeiseiMin-W3", kJapan1, 6, {-123, -257, 1001, 910}, 709, 450, 723, -241, 69, 0},
    {"HYGoThic-Medium", kKorea1, 6, {-6, -145, 1003, 880}, 737, 553, 752, -271, 58, 0},
    {"HYSMyeongJo-Medium", kKorea1, 6, {0, -148, 1001, 880}, 737, 553, 752, -271, 58, 0},
    {"MHei-Medium", kCNS1, 6, {-45, -250, 1015, 887}, 737, 553, 752, -271, 58, 0},
    {"MSung-Light", kCNS1, 6, {-160, -259, 1015, 888}, 737, 553, 752, -271, 58, 0},
    {"STSong-Light", kGB1, 4, TESS_GB1_METRICS},
    // Chinese font names in GBK bytes, as PDF name escapes.
    {"#B7#C2#CB#CE#5FGB2312", kGB1, 4, TESS_GB1_METRICS},
    {"#CB#CE#CC#E5", kGB1, 4, TESS_GB1_METRICS},
    {"#C1#A5#CA#E9", kGB1, 4, TESS_GB1_METRICS},
    {"#BF#AC#CC#E5#5FGB2312", kGB1, 4, TESS_GB1_METRICS},
    {"#BA#DA#CC#E5", kGB1, 4, TESS_GB1_METRICS},
    {"#D3#D7#D4#B2", kGB1, 4, TESS_GB1_METRICS},
};
// A font name not in the table gets the metrics of the GB1 fonts.
constexpr CjkFont kDefaultCjkFont = {"", kGB1, 4, TESS_GB1_METRICS};
#undef TESS_GB1_METRICS

const CMapInfo* FindCMap(const char* name) {
    if (name == nullptr) return nullptr;
    for (const CMapInfo& c : kCMaps)
        if (std::strcmp(c.name, name) == 0) return &c;
    return nullptr;
}

void FillRow(PdfFontRecord* row, const CjkFont& font) {
    PdfFontRecord fresh;
    fresh.kind = kPdfFontCjk;
    fresh.encodingIndex = kPdfEncodingCjk;
    fresh.ordering = font.ordering;
    fresh.fixedPitch = 1;
    fresh.italicAngle = 0;
    PdfTakeDescriptorMetrics(fresh, font);
    *row = std::move(fresh);
}

}  // namespace

namespace tess::engine {

const char* PdfCidOrderingName(int ordering) {
    return ordering >= 0 && ordering <= kIdentity ? kOrderings[ordering].name : nullptr;
}

int PdfCidOrderingSupplement(int ordering) {
    return ordering >= 0 && ordering <= kIdentity ? kOrderings[ordering].supplement : 0;
}

int PdfCMapOrdering(const char* cmapName) {
    const CMapInfo* c = FindCMap(cmapName);
    return c ? c->ordering : -1;
}

}  // namespace tess::engine

int PdfLoadCjkFont(PdfDocument* document, PdfFontRecord* row, const char* fontName,
                   const char* cmapName) {
    if (!PdfIsValid(document) || row == nullptr || fontName == nullptr) return 0;
    const CMapInfo* cmap = FindCMap(cmapName);
    if (cmap == nullptr || document->compatibility < cmap->minCompatibility) return 0;
    const CjkFont* font = &kDefaultCjkFont;
    for (const CjkFont& f : kCjkFonts) {
        if (tess::common::EqualsNoCase(f.name, fontName)) {
            font = &f;
            if (cmap->ordering != kIdentity && cmap->ordering != f.ordering)
                PdfErrorHook(document, kPdfErrArgument, "%s %s", cmapName, fontName);
            break;
        }
    }
    FillRow(row, *font);
    // The glyphs are selected by the CMap's character collection: the descendant
    // font must name that collection, whatever font was asked for. An Identity
    // CMap selects none, so the font's own collection stays.
    if (cmap->ordering != kIdentity) row->ordering = cmap->ordering;
    return 1;
}

int PdfFindCjkFont(PdfDocument* document, const char* fontName, const char* cmapName) {
    if (!PdfIsValid(document) || fontName == nullptr || cmapName == nullptr) return -1;
    PdfFontTable& table = document->fonts;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const PdfFontRecord& r = table.rows[i];
        if (r.encodingIndex == kPdfEncodingCjk && r.name == fontName &&
            r.encodingScheme == cmapName)
            return static_cast<int>(i);
    }
    PdfFontRecord row;
    if (!PdfLoadCjkFont(document, &row, fontName, cmapName)) return -1;
    row.encodingScheme = cmapName;
    row.name = fontName;
    row.encodingIndex = kPdfEncodingCjk;
    row.embed = 0;
    return PdfAppendFontRow(document, std::move(row), fontName, kPdfEncodingCjk);
}
