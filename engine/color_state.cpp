#include "engine/color_state.h"

#include <cstring>

#include "engine/document.h"
#include "platform/truncate_to_int.h"

using namespace tess::engine;

namespace {

constexpr int kFill = 1;
constexpr int kStroke = 2;
constexpr float kComponentMax = 1.000015f;

bool InRange(float v) {
    return v >= 0 && v <= kComponentMax;
}

// Where colour operators go: written on a page, only recorded without one
// (the page start resets them), refused inside a path, where PDF allows none.
enum class Where { kRecord, kWrite, kRefused };

Where ColorScope(PdfDocument* doc) {
    const int scope = PdfCurrentScope(doc);
    if (scope == kPdfScopeDocument) return Where::kRecord;
    if (scope == kPdfScopePage && doc->page.contentState != PdfContentState::kNone)
        return Where::kWrite;
    PdfCheckScope(doc, kPdfScopeDocument | kPdfScopePage);
    return scope == kPdfScopeObject ? Where::kRecord : Where::kRefused;
}

// Sets one side to a device colour with n components; writes `op` on change.
void SetDevice(PdfDocument* doc, PdfPaint& paint, int kind, const float* v, int n, const char* op,
               Where where) {
    bool same = paint.kind == kind;
    for (int i = 0; same && i < n; ++i) same = paint.values[i] == v[i];
    if (same) return;
    if (where == Where::kWrite) {
        for (int i = 0; i < n; ++i) PdfPrintf(doc, "%f ", v[i]);
        PdfWriteString(doc, op);
    }
    paint = PdfPaint{};
    paint.kind = paint.baseKind = kind;
    for (int i = 0; i < n; ++i) paint.values[i] = v[i];
}

void SetDeviceColor(PdfDocument* doc, const char* which, int kind, const float* v, int n,
                    const char* fillOp, const char* strokeOp) {
    const int sides = PdfParseWhich(doc, which);
    if (sides == 0) return;
    const Where where = ColorScope(doc);
    if (where == Where::kRefused) return;
    auto& c = PdfCurrentColorState(doc);
    if (sides & kFill) SetDevice(doc, c.fill, kind, v, n, fillOp, where);
    if (sides & kStroke) SetDevice(doc, c.stroke, kind, v, n, strokeOp, where);
}

const char* DeviceName(int kind) {
    switch (kind) {
        case kPdfColorGray:
            return "DeviceGray";
        case kPdfColorRgb:
            return "DeviceRGB";
        case kPdfColorCmyk:
            return "DeviceCMYK";
        default:
            return nullptr;
    }
}

// "[/Separation/name /Device...<< ... >> ] " with a tint transform from no ink
// (C0) to the colour the entry was made with (C1).
void WriteSeparationArray(PdfDocument* doc, const PdfColorSpace& cs) {
    const auto& v = cs.baseValues;
    PdfWriteString(doc, "[/Separation/");
    PdfWriteNameChars(doc, cs.name.data(), cs.name.size());
    PdfWriteString(doc, " ");
    switch (cs.baseKind) {
        case kPdfColorGray:
            PdfWriteString(doc, "/DeviceGray<< /Range[0 1] /C0[1] ");
            PdfPrintf(doc, "/C1[%f] ", v[0]);
            break;
        case kPdfColorRgb:
            PdfWriteString(doc, "/DeviceRGB<< /Range[0 1 0 1 0 1] /C0[1 1 1] ");
            PdfPrintf(doc, "/C1[%f %f %f] ", v[0], v[1], v[2]);
            break;
        default:  // CMYK; a spot base has no device colour, so it falls back to no ink.
            PdfWriteString(doc, "/DeviceCMYK<< /Range[0 1 0 1 0 1 0 1] /C0[0 0 0 0] ");
            if (cs.baseKind == kPdfColorCmyk)
                PdfPrintf(doc, "/C1[%f %f %f %f] ", v[0], v[1], v[2], v[3]);
            else
                PdfWriteString(doc, "/C1[0 0 0 1] ");
            break;
    }
    PdfWriteString(doc, "/FunctionType 2 /Domain[0 1] /N 1 >> ] ");
}

}  // namespace

void PdfSetColor(PdfDocument* doc, const char* which, const char* space, float c1, float c2,
                 float c3, float c4) try {
    if (!PdfIsValid(doc)) return;
    if (space == nullptr || *space == '\0') {
        PdfErrorHook(doc, kPdfErrArgument, "colour without a colour space name");
        return;
    }
    if (std::strcmp(space, "gray") == 0) {
        PdfSetGray(doc, which, c1);
    } else if (std::strcmp(space, "rgb") == 0) {
        PdfSetRgb(doc, which, c1, c2, c3);
    } else if (std::strcmp(space, "cmyk") == 0) {
        PdfSetCmyk(doc, which, c1, c2, c3, c4);
    } else if (std::strcmp(space, "spot") == 0) {
        PdfSetSpotColor(doc, which, tess::platform::TruncateToInt(c1), c2);
    } else if (std::strcmp(space, "pattern") == 0) {
        PdfSetPatternColor(doc, which, tess::platform::TruncateToInt(c1));
    } else {
        PdfErrorHook(doc, kPdfErrArgument, "unknown colour space %s", space);
    }
} catch (...) {
    PdfThrown(doc);
}

void PdfSetGray(PdfDocument* doc, const char* which, float value) {
    if (!PdfIsValid(doc)) return;
    if (!InRange(value)) {
        PdfErrorHook(doc, kPdfErrArgument, "grey value %f outside 0 to 1", value);
        return;
    }
    SetDeviceColor(doc, which, kPdfColorGray, &value, 1, "g ", "G ");
}

void PdfSetRgb(PdfDocument* doc, const char* which, float r, float g, float b) {
    if (!PdfIsValid(doc)) return;
    if (!InRange(r) || !InRange(g) || !InRange(b)) {
        PdfErrorHook(doc, kPdfErrArgument, "%f %f %f", r, g, b);
        return;
    }
    if (r == g && g == b) {
        PdfSetGray(doc, which, r);
        return;
    }
    const float v[3] = {r, g, b};
    SetDeviceColor(doc, which, kPdfColorRgb, v, 3, "rg ", "RG ");
}

void PdfSetCmyk(PdfDocument* doc, const char* which, float c, float m, float y, float k) {
    if (!PdfIsValid(doc)) return;
    if (!InRange(c) || !InRange(m) || !InRange(y) || !InRange(k)) return;
    const float v[4] = {c, m, y, k};
    SetDeviceColor(doc, which, kPdfColorCmyk, v, 4, "k ", "K ");
}

void PdfSetSpotColor(PdfDocument* doc, const char* which, int index, float tint) {
    if (!PdfIsValid(doc)) return;
    auto& spaces = doc->colorSpaces.entries;
    if (index < 0 || index >= static_cast<int>(spaces.size()) ||
        spaces[index].kind != kPdfSpaceSeparation) {
        PdfErrorHook(doc, kPdfErrArgument, "colour space %d is no spot colour", index);
        return;
    }
    if (!InRange(tint)) PdfErrorHook(doc, kPdfErrArgument, "spot tint %f outside 0 to 1", tint);
    const int sides = PdfParseWhich(doc, which);
    if (sides == 0) return;
    const Where where = ColorScope(doc);
    if (where == Where::kRefused) return;
    auto& c = PdfCurrentColorState(doc);
    auto set = [&](PdfPaint& paint, const char* op) {
        if (paint.kind == kPdfColorSpot && paint.index == index && paint.values[0] == tint) return;
        if (where == Where::kWrite)
            PdfPrintf(doc, "/CS%d %s %f %s ",
                      PdfResourceNumber(doc, PdfResourceKind::kColorSpace, index), op, tint,
                      op[0] == 'c' ? "scn" : "SCN");
        paint = PdfPaint{};
        paint.kind = paint.baseKind = kPdfColorSpot;
        paint.index = paint.spotIndex = index;
        paint.values[0] = tint;
        if (where == Where::kWrite) spaces[index].usedOnPage = 1;
    };
    if (sides & kFill) set(c.fill, "cs");
    if (sides & kStroke) set(c.stroke, "CS");
}

void PdfResetColorState(PdfDocument* doc) {
    if (!PdfIsValid(doc)) return;
    PdfCurrentColorState(doc) = PdfColorState{};
}

int PdfAddColorSpace(PdfDocument* doc, int kind, const char* name) {
    if (!PdfIsValid(doc)) return -1;
    if (kind != kPdfSpacePattern && kind != kPdfSpaceSeparation) {
        PdfErrorHook(doc, kPdfErrInternal, "colour space kind %d cannot be added", kind);
        return -1;
    }
    PdfColorSpace cs;
    cs.objectNumber = PdfAllocObjectNumber(doc);
    cs.kind = kind;
    if (kind == kPdfSpaceSeparation && name != nullptr) cs.name = name;
    const PdfPaint& fill = PdfCurrentColorState(doc).fill;
    cs.baseKind = fill.baseKind;
    cs.baseValues = fill.values;
    cs.baseIndex = fill.spotIndex;
    cs.usedOnPage = 1;
    doc->colorSpaces.entries.push_back(std::move(cs));
    return static_cast<int>(doc->colorSpaces.entries.size()) - 1;
}

void PdfWriteColorSpaceResources(PdfDocument* doc) {
    if (!PdfIsValid(doc)) return;
    PdfWriteUsedResources(doc, "/ColorSpace", "/CS", PdfResourceKind::kColorSpace,
                          doc->colorSpaces.entries);
}

void PdfWriteColorSpaces(PdfDocument* doc) {
    if (!PdfIsValid(doc)) return;
    for (const auto& cs : doc->colorSpaces.entries) {
        PdfBeginObject(doc, cs.objectNumber);
        if (cs.kind == kPdfSpaceSeparation) {
            WriteSeparationArray(doc, cs);
        } else if (const char* base = DeviceName(cs.baseKind)) {
            PdfPrintf(doc, "[/Pattern/%s] ", base);
        } else if (cs.baseIndex >= 0 &&
                   cs.baseIndex < static_cast<int>(doc->colorSpaces.entries.size()) &&
                   doc->colorSpaces.entries[cs.baseIndex].kind == kPdfSpaceSeparation) {
            PdfWriteString(doc, "[/Pattern");
            WriteSeparationArray(doc, doc->colorSpaces.entries[cs.baseIndex]);
            PdfWriteString(doc, "] ");
        } else {
            PdfErrorHook(doc, kPdfErrInternal,
                         "pattern colour space with a base that is no separation: written as null");
            PdfWriteString(doc, "null ");
        }
        PdfWriteString(doc, "endobj ");
    }
}

void PdfFreeColorSpaces(PdfDocument* doc) {
    doc->colorSpaces.entries = {};
}

namespace tess::engine {

PdfColorState& PdfCurrentColorState(PdfDocument* doc) {
    return doc->color.levels[doc->graphics.level];
}

int PdfParseWhich(PdfDocument* doc, const char* which) {
    if (which != nullptr) {
        if (std::strcmp(which, "fill") == 0) return kFill;
        if (std::strcmp(which, "stroke") == 0) return kStroke;
        if (std::strcmp(which, "both") == 0) return kFill | kStroke;
    }
    PdfErrorHook(doc, kPdfErrArgument, "colour side '%s' refused: fill, stroke or both",
                 which ? which : "");
    return 0;
}

void PdfResetColorSpaces(PdfDocument* doc) {
    doc->colorSpaces.entries.clear();
}

int32_t PdfColorSpaceCount(PdfDocument* doc) {
    if (!PdfIsValid(doc)) return 0;
    return static_cast<int32_t>(doc->colorSpaces.entries.size());
}

int32_t PdfUseColorSpace(PdfDocument* doc, int32_t index) {
    if (!PdfIsValid(doc)) return 0;
    if (index < 0 || index >= PdfColorSpaceCount(doc)) {
        PdfErrorHook(doc, kPdfErrArgument, "colour space %d does not exist", index);
        return 0;
    }
    return doc->colorSpaces.entries[static_cast<size_t>(index)].objectNumber;
}

}  // namespace tess::engine
