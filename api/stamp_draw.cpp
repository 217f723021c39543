// Stamps on the pages of an existing file. Each stamp is laid out on the page as a
// viewer shows it (its /Rotate applied, y measured down from the top): an anchor
// or a position gives the corner of the stamp's bounding box, the stamp turns by
// its own rotation inside that box, and one matrix maps the shown page onto the
// page's own coordinates, so a stamp reads upright on a rotated page too.
#include "api/stamp_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "api/conv.h"
#include "api/entry_guard.h"
#include "api/font_text.h"
#include "api/format_detect.h"
#include "api/stamp_macros.h"
#include "engine/parameters.h"
#include "engine/pdf.h"
#include "engine/pdf_images.h"
#include "fonts/fonts.h"
#include "image_readers/tiff_page.h"
#include "imaging/image_library.h"

namespace tess::api {

namespace {

constexpr double kDegrees = 0.017453292;
constexpr double kMaxImageSide = 14400;

// The page as shown: its box, rotation, and width and height after the rotation.
struct ShownPage {
    float box[4] = {0, 0, 0, 0};
    int rotate = 0;
    double width = 0, height = 0;
};

// The matrix from the shown page (origin at its lower-left corner, y up) to the
// page's own coordinates.
void ShownToPage(const ShownPage& page, float m[6]) {
    const float x = page.box[0], y = page.box[1], w = page.box[2], h = page.box[3];
    const float matrices[4][6] = {{1, 0, 0, 1, x, y},
                                  {0, 1, -1, 0, x + w, y},
                                  {-1, 0, 0, -1, x + w, y + h},
                                  {0, -1, 1, 0, x, y + h}};
    std::copy(matrices[page.rotate / 90], matrices[page.rotate / 90] + 6, m);
}

// Where a stamp's box stands along one side of the shown page: `offset` from the
// side's start (a position, or the margin), centred, or `offset` from its end.
enum class Along { kStart, kCentre, kEnd };
struct Side {
    Along along = Along::kStart;
    double offset = 0;

    // The start of a box of `size` on a side of `length`.
    double Start(double length, double size) const {
        switch (along) {
            case Along::kCentre:
                return (length - size) / 2;
            case Along::kEnd:
                return length - size - offset;
            case Along::kStart:
                break;
        }
        return offset;
    }
    // The room a box has there.
    double Room(double length) const { return along == Along::kCentre ? length : length - offset; }
};

// The item's sides across (x) and down (y) the shown page: an anchor's, with the
// margins, or a position's from the top-left corner.
void SidesOf(const ConvStampItem& item, Side* x, Side* y) {
    *x = {Along::kStart, static_cast<double>(item.x)};
    *y = {Along::kStart, static_cast<double>(item.y)};
    if (item.x >= 0) return;
    Along across = Along::kStart, down = Along::kStart;
    switch (item.x) {
        case CONV_ANCHOR_TOP:
            across = Along::kCentre;
            break;
        case CONV_ANCHOR_TOP_RIGHT:
            across = Along::kEnd;
            break;
        case CONV_ANCHOR_RIGHT:
            across = Along::kEnd, down = Along::kCentre;
            break;
        case CONV_ANCHOR_BOTTOM_RIGHT:
            across = Along::kEnd, down = Along::kEnd;
            break;
        case CONV_ANCHOR_BOTTOM:
            across = Along::kCentre, down = Along::kEnd;
            break;
        case CONV_ANCHOR_BOTTOM_LEFT:
            down = Along::kEnd;
            break;
        case CONV_ANCHOR_LEFT:
            down = Along::kCentre;
            break;
        case CONV_ANCHOR_CENTRE:
            across = Along::kCentre, down = Along::kCentre;
            break;
        default:  // CONV_ANCHOR_TOP_LEFT
            break;
    }
    *x = {across, static_cast<double>(item.marginX)};
    *y = {down, static_cast<double>(item.marginY)};
}

// Top-left corner of a w x h box on the shown page, y down from the top.
void Place(const ConvStampItem& item, double w, double h, const ShownPage& page, double* left,
           double* top) {
    Side x, y;
    SidesOf(item, &x, &y);
    *left = x.Start(page.width, w);
    *top = y.Start(page.height, h);
}

// The scale (at most 1) at which a bw x bh box fits on the shown page where the
// item's position or anchor puts it, so that a stamp never reaches past what a
// viewer shows; 0 when the position or the margins leave no room at all.
double FitScale(const ConvStampItem& item, double bw, double bh, const ShownPage& page) {
    Side x, y;
    SidesOf(item, &x, &y);
    const double roomX = x.Room(page.width), roomY = y.Room(page.height);
    if (!(roomX > 0 && roomY > 0)) return 0;
    double scale = 1;
    if (bw > roomX) scale = std::min(scale, roomX / bw);
    if (bh > roomY) scale = std::min(scale, roomY / bh);
    return scale;
}

// Sets up the coordinates of a w x h item: origin at its lower-left corner, turned
// by its rotation about its centre, its bounding box placed on the shown page (and
// scaled down to fit there). The caller restores the state. The box corners on the
// page go to `rect`. False, with nothing set up, when the item has no room.
bool EnterItem(PdfDocument* pdf, const ConvStampItem& item, double w, double h,
               const ShownPage& page, float rect[4]) {
    const double angle = item.rotation * kDegrees;
    const double c = std::fabs(std::cos(angle)), s = std::fabs(std::sin(angle));
    const double scale = FitScale(item, w * c + h * s, w * s + h * c, page);
    if (scale <= 0) return false;
    const double bw = (w * c + h * s) * scale, bh = (w * s + h * c) * scale;
    double left = 0, top = 0;
    Place(item, bw, bh, page, &left, &top);
    float m[6];
    ShownToPage(page, m);
    const double corners[4][2] = {{left, page.height - top - bh},
                                  {left + bw, page.height - top},
                                  {left, page.height - top},
                                  {left + bw, page.height - top - bh}};
    rect[0] = rect[1] = 1e30f;
    rect[2] = rect[3] = -1e30f;
    for (const auto& p : corners) {
        const float x = static_cast<float>(m[0] * p[0] + m[2] * p[1] + m[4]);
        const float y = static_cast<float>(m[1] * p[0] + m[3] * p[1] + m[5]);
        rect[0] = std::min(rect[0], x), rect[1] = std::min(rect[1], y);
        rect[2] = std::max(rect[2], x), rect[3] = std::max(rect[3], y);
    }
    PdfSave(pdf);
    PdfConcat(pdf, m);
    PdfTranslate(pdf, static_cast<float>(left + bw / 2),
                 static_cast<float>(page.height - top - bh / 2));
    if (item.rotation != 0) PdfRotate(pdf, static_cast<float>(item.rotation));
    if (scale < 1) PdfScale(pdf, static_cast<float>(scale), static_cast<float>(scale));
    PdfTranslate(pdf, static_cast<float>(-w / 2), static_cast<float>(-h / 2));
    return true;
}

void SetColour(PdfDocument* pdf, const char* which, int colour) {
    PdfSetColor(pdf, which, "rgb", static_cast<float>(colour & 0xFF) / 255.0f,
                static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
                static_cast<float>((colour >> 16) & 0xFF) / 255.0f, 0);
}

}  // namespace

int ConvStampImageKind(const std::string& path) {
    unsigned char head[10] = {};
    return ReadFileHead(path, head, sizeof head) ? EngineImageKind(head) : 0;
}

namespace {

// An image of a stamp: the engine's image, and the orientation its file gives
// (a TIFF page's Orientation tag; 1 for the other kinds), since the engine writes a
// TIFF page's pixels as they are stored.
struct StampImage {
    int index = -1;
    int orientation = 1;
};

// Why an image opened for a stamp cannot be drawn, or "" when it can: the engine
// draws none of 14400 or more pixels on a side.
std::string UnusableImage(PdfDocument* pdf, const StampImage& image) {
    const double pw = PdfGetImageExtent(pdf, 1, image.index),
                 ph = PdfGetImageExtent(pdf, 2, image.index);
    if (!(pw > 0 && ph > 0)) return "has no pixels";
    if (pw >= kMaxImageSide || ph >= kMaxImageSide)
        return "is too large for a stamp: 14400 pixels or more on a side";
    return "";
}

StampImage OpenStampImage(PdfDocument* pdf, const std::string& path) {
    const int kind = ConvStampImageKind(path);
    StampImage image;
    if (kind == kPdfImageTiff) {
        image.index = PdfOpenImagePage(pdf, kind, path.c_str(), 1);
        tess::image_readers::TiffPageTags tags;
        if (image.index >= 0 && tess::imaging::ReadTiffPageTags(path, 0, &tags))
            image.orientation = tags.orientation;
    } else if (kind != 0) {
        image.index = PdfOpenImageFile(pdf, kind, path.c_str());
    }
    return image;
}

// Where each orientation puts the unit square of the picture as stored (x along its
// rows, y up from its last row) in the unit square of the picture as it stands:
// mirrored, turned half-way, or turned a quarter round from orientation 5 on.
constexpr float kStandUpright[8][6] = {
    {1, 0, 0, 1, 0, 0},   {-1, 0, 0, 1, 1, 0}, {-1, 0, 0, -1, 1, 1}, {1, 0, 0, -1, 0, 1},
    {0, -1, -1, 0, 1, 1}, {0, -1, 1, 0, 0, 1}, {0, 1, 1, 0, 0, 0},   {0, 1, -1, 0, 1, 0}};

// Each drawing function answers false when the stamp has no room on the page.
bool DrawImage(PdfDocument* pdf, const ConvStampItem& item, const StampImage& image,
               const ShownPage& page) {
    const double pw = PdfGetImageExtent(pdf, 1, image.index),
                 ph = PdfGetImageExtent(pdf, 2, image.index);
    // The picture as it stands: one stored by columns is as wide as it is stored tall.
    const bool byColumns = image.orientation >= 5;
    const double sw = byColumns ? ph : pw, sh = byColumns ? pw : ph;
    double w = item.width > 0 ? item.width : sw, h = item.height > 0 ? item.height : sh;
    if (item.width <= 0 && item.height <= 0 && item.scalePercent > 0) {
        w = sw * item.scalePercent * 0.01;
        h = sh * item.scalePercent * 0.01;
    }
    float rect[4];
    if (!EnterItem(pdf, item, w, h, page, rect)) return false;
    if (image.orientation == 1) {
        PdfScale(pdf, static_cast<float>(w / pw), static_cast<float>(h / ph));
    } else {
        // The picture's extent onto the unit square, turned there, onto the box: in
        // one matrix, as a scale of 1/pw would lose its digits.
        const float* o = kStandUpright[image.orientation - 1];
        const float m[6] = {static_cast<float>(w * o[0] / pw), static_cast<float>(h * o[1] / pw),
                            static_cast<float>(w * o[2] / ph), static_cast<float>(h * o[3] / ph),
                            static_cast<float>(w * o[4]),      static_cast<float>(h * o[5])};
        PdfConcat(pdf, m);
    }
    PdfPlaceImage(pdf, image.index, 0, 0, 1);
    PdfRestore(pdf);
    return true;
}

bool DrawLine(PdfDocument* pdf, const ConvStampItem& item, const ShownPage& page) {
    const double length =
        item.lengthPercent > 0 ? page.width * item.lengthPercent * 0.01 : page.width;
    const double width = std::max(item.lineWidth, 1);
    float rect[4];
    if (!EnterItem(pdf, item, length, width, page, rect)) return false;
    SetColour(pdf, "stroke", item.colour);
    PdfSetLineWidth(pdf, static_cast<float>(width));
    PdfMoveTo(pdf, 0, static_cast<float>(width / 2));
    PdfLineTo(pdf, static_cast<float>(length), static_cast<float>(width / 2));
    PdfStroke(pdf);
    PdfRestore(pdf);
    return true;
}

// The lines of a text: broken at line feeds and, with a box width, at the last
// blank that keeps a line inside it (a word wider than the box stands alone).
std::vector<std::string> TextLines(PdfDocument* pdf, int font, float size, const std::string& text,
                                   int boxWidth) {
    std::vector<std::string> lines;
    const auto width = static_cast<float>(boxWidth);
    size_t start = 0;
    for (;;) {
        const size_t lf = text.find('\n', start);
        std::string line = text.substr(start, lf == std::string::npos ? lf : lf - start);
        while (boxWidth > 0 && !line.empty()) {
            size_t cut = std::string::npos;
            for (size_t blank = line.find(' '); blank != std::string::npos;
                 blank = line.find(' ', blank + 1)) {
                const std::string head = ConvTextForFont(pdf, font, line.substr(0, blank));
                if (PdfStringWidth(pdf, head.c_str(), font, size) > width) break;
                cut = blank;
            }
            const std::string all = ConvTextForFont(pdf, font, line);
            if (PdfStringWidth(pdf, all.c_str(), font, size) <= width) break;
            if (cut == std::string::npos) cut = line.find(' ');
            if (cut == std::string::npos) break;
            lines.push_back(line.substr(0, cut));
            line = line.substr(cut + 1);
        }
        lines.push_back(line);
        if (lf == std::string::npos) break;
        start = lf + 1;
    }
    return lines;
}

void AddLink(PdfDocument* pdf, const std::string& target, const float r[4]) {
    PdfSetBorderStyle(pdf, "solid", 0);
    const size_t hash = target.rfind('#');
    const bool pdfFile =
        hash != std::string::npos && hash > 4 &&
        (target.compare(hash - 4, 4, ".pdf") == 0 || target.compare(hash - 4, 4, ".PDF") == 0);
    if (!target.empty() && target[0] == '#') {
        PdfAddLocalLink(pdf, r[0], r[1], r[2], r[3], std::atoi(target.c_str() + 1), "retain");
    } else if (target.find("://") != std::string::npos || target.rfind("mailto:", 0) == 0) {
        PdfAddWebLink(pdf, r[0], r[1], r[2], r[3], target.c_str());
    } else if (pdfFile) {
        PdfAddPdfLink(pdf, r[0], r[1], r[2], r[3], target.substr(0, hash).c_str(),
                      std::max(1, std::atoi(target.c_str() + hash + 1)), "retain");
    } else {
        PdfAddLaunchLink(pdf, r[0], r[1], r[2], r[3], target.c_str());
    }
    PdfResetBorderStyle(pdf);
}

bool DrawText(ConvDocument& doc, const ConvStampItem& item, const ShownPage& page,
              const ConvStampContext& context) {
    PdfDocument* pdf = doc.pdf.get();
    const int font = PdfFindFont(pdf, item.fontName.c_str(), doc.textEncodingName.c_str(), 0);
    if (font < 0) return true;
    const float size = static_cast<float>(item.fontSize);
    const std::string text = ConvExpandStampMacros(item.text, context);
    std::vector<std::string> lines = TextLines(pdf, font, size, text, item.width);
    std::vector<std::string> shown;
    double widest = 0;
    for (const std::string& line : lines) {
        shown.push_back(ConvTextForFont(pdf, font, line));
        widest = std::max(widest, double{PdfStringWidth(pdf, shown.back().c_str(), font, size)});
    }
    const double w = item.width > 0 ? item.width : widest;
    // Lines a size apart, the box reaching as far above the first baseline and below
    // the last one as the font's glyphs may: its ascent and descent, or its bounding
    // box where that reaches further, as accented capitals do.
    const PdfFontRecord* row = PdfFontRow(pdf, font);
    const double above =
        std::max({0.0, static_cast<double>(row->ascent), double{row->fontBBox[3]}}) * 0.001;
    const double below =
        -std::min({0.0, static_cast<double>(row->descent), double{row->fontBBox[1]}}) * 0.001;
    const double h =
        static_cast<double>(size) * (static_cast<double>(shown.size() - 1) + above + below);
    float rect[4];
    if (!EnterItem(pdf, item, w, h, page, rect)) return false;
    SetColour(pdf, "both", item.colour);
    PdfSetFont(pdf, font, size);
    // Bold fills the glyphs and strokes their outlines a twelfth of the size wide
    // (never under a point): stroking alone leaves large glyphs hollow.
    if (item.options & 1) {
        PdfSetLineWidth(pdf, std::max(1.0f, size / 12));
        PdfSetValue(pdf, "textrendering", 2);
    }
    for (size_t i = 0; i < shown.size(); ++i) {
        PdfSetTextPos(
            pdf, 0,
            static_cast<float>(h - static_cast<double>(size) * (above + static_cast<double>(i))));
        PdfShowText(pdf, shown[i].data(), shown[i].size());
    }
    if (item.options & 1) PdfSetValue(pdf, "textrendering", 0);
    PdfRestore(pdf);
    if (!item.link.empty()) AddLink(pdf, item.link, rect);
    return true;
}

// Why a stamp was not drawn on page `p`.
common::Failure NoRoom(int p, ConvStampKind kind, const ShownPage& page) {
    const char* names[] = {"image", "text", "line"};
    char text[160];
    std::snprintf(text, sizeof text,
                  "no room for the %s stamp on the visible page (%g x %g points)",
                  names[static_cast<int>(kind) - 1], page.width, page.height);
    return {.page = p, .cause = text};
}

// Why no page of a file of `count` pages lies in the stamp range (first, pageCount).
common::Failure NoPageInRange(int first, int pageCount, int count) {
    std::string range =
        first == -1 && pageCount == -1   ? "the even pages"
        : first == -2 && pageCount == -2 ? "the odd pages"
        : first == -3 && pageCount == -3
            ? "the last page"
            : "first page " + std::to_string(first) + ", count " + std::to_string(pageCount);
    return {.cause = "no page of the file lies in the stamp range (" + range + "; the file has " +
                     std::to_string(count) + (count == 1 ? " page)" : " pages)")};
}

ConvStampContext Context(ConvDocument& doc, int pageCount) {
    ConvStampContext context;
    context.pageCount = pageCount;
    PdfDocument* pdf = doc.pdf.get();
    context.title = ConvTextStringToUtf8(PdfGetInfo(pdf, "Title"));
    context.author = ConvTextStringToUtf8(PdfGetInfo(pdf, "Author"));
    context.subject = ConvTextStringToUtf8(PdfGetInfo(pdf, "Subject"));
    context.path = PdfGetFileName(pdf);
    const std::time_t now = std::time(nullptr);
    localtime_r(&now, &context.now);
    return context;
}

}  // namespace

std::vector<int> ConvStampPages(int first, int pageCount, int count) {
    std::vector<int> pages;
    if (count <= 0) return pages;
    if (first == pageCount && first >= -3 && first <= -1) {
        if (first == -3) return {count};
        for (int p = first == -1 ? 2 : 1; p <= count; p += 2) pages.push_back(p);
        return pages;
    }
    first = std::clamp(first, 1, count);
    int last = count;
    if (pageCount > 0)
        last = static_cast<int>(std::min<int64_t>(int64_t{first} + pageCount - 1, count));
    for (int p = first; p <= last; ++p) pages.push_back(p);
    return pages;
}

bool ConvDrawStamps(ConvDocument& doc, bool* drawn) {
    PdfDocument* pdf = doc.pdf.get();
    const int count = PdfExistingPageCount(pdf);
    *drawn = false;
    // The first reason met is the one kept.
    common::Failure failure;
    auto fail = [&](common::Failure why) {
        if (failure.cause.empty()) failure = std::move(why);
    };
    // An image that cannot be read or drawn is missing from every page: the
    // stamping failed, though the other stamps are drawn.
    bool ok = true;
    std::vector<StampImage> images(doc.stamps.size());
    std::vector<bool> usable(doc.stamps.size(), false);
    for (size_t i = 0; i < doc.stamps.size(); ++i) {
        if (doc.stamps[i].kind != ConvStampKind::kImage) continue;
        images[i] = OpenStampImage(pdf, doc.stamps[i].text);
        std::string unusable = images[i].index >= 0
                                   ? UnusableImage(pdf, images[i])
                                   : ConvEngineFailure(pdf, "cannot be read as an image").cause;
        usable[i] = unusable.empty();
        if (usable[i]) continue;
        ok = false;
        fail({.file = doc.stamps[i].text, .cause = std::move(unusable)});
    }
    ConvStampContext context = Context(doc, count);
    const std::vector<int> pages = ConvStampPages(doc.stampFirstPage, doc.stampPageCount, count);
    // Nothing is drawn then: the close answers 0, and says why.
    if (pages.empty()) fail(NoPageInRange(doc.stampFirstPage, doc.stampPageCount, count));
    for (int p : pages) {
        if (PdfBeginImportedPage(pdf, p - 1) != 1) {
            ok = false;
            fail({.page = p, .cause = ConvEngineFailure(pdf, "the page cannot be drawn on").cause});
            continue;
        }
        ShownPage page;
        PdfGetImportedPageBox(pdf, page.box, &page.rotate);
        const bool turned = page.rotate == 90 || page.rotate == 270;
        page.width = turned ? page.box[3] : page.box[2];
        page.height = turned ? page.box[2] : page.box[3];
        context.page = p;
        for (size_t i = 0; i < doc.stamps.size(); ++i) {
            const ConvStampItem& item = doc.stamps[i];
            bool placed = true;
            switch (item.kind) {
                case ConvStampKind::kImage:
                    if (!usable[i]) continue;
                    placed = DrawImage(pdf, item, images[i], page);
                    break;
                case ConvStampKind::kText:
                    placed = DrawText(doc, item, page, context);
                    break;
                case ConvStampKind::kLine:
                    placed = DrawLine(pdf, item, page);
                    break;
            }
            // A stamp nobody could see is not taken for drawn.
            if (!placed) fail(NoRoom(p, item.kind, page));
            ok = ok && placed;
            *drawn = *drawn || placed;
        }
        if (PdfEndImportedPage(pdf, p - 1) != 1) {
            ok = false;
            fail({.page = p,
                  .cause = ConvEngineFailure(pdf, "the page could not be written again").cause});
        }
    }
    for (const StampImage& image : images)
        if (image.index >= 0) PdfCloseImage(pdf, image.index);
    if (!failure.cause.empty()) ConvRecordFailure(std::move(failure));
    return ok;
}

}  // namespace tess::api
