// The document's font table: lookup by name and encoding, growth and teardown.
#include <cstring>
#include <string>

#include "engine/document.h"
#include "fonts/font_layer.h"
#include "fonts/pfm_reader.h"
#include "fonts/resource_file.h"
#include "fonts/type1_program.h"

using namespace tess::engine;

namespace {

// Working names were a fixed 64-byte buffer; longer names are refused rather than
// cut, so that two long names never meet as one font.
constexpr size_t kMaxFontName = 63;

bool Empty(const char* s) {
    return s == nullptr || *s == '\0';
}

// The encoding index for an encoding name: -1 "builtin", a slot, -2 for a CJK
// CMap (then `cjk` is set), or kNoEncoding.
constexpr int kNoEncoding = -100;

int ResolveEncoding(PdfDocument* document, const char* encoding, bool& cjk) {
    cjk = false;
    if (std::strcmp(encoding, "builtin") == 0) return kPdfEncodingBuiltin;
    const char* wanted = std::strcmp(encoding, "host") == 0 ? "winansi" : encoding;
    const auto& slots = document->encodings.slots;
    for (int i = 0; i < kPdfEncodingSlots; ++i) {
        const PdfEncoding* e = slots[static_cast<size_t>(i)];
        if (e == nullptr) break;
        if (e->name == wanted) return i;
    }
    if (PdfCMapOrdering(wanted) >= 0) {
        cjk = true;
        return kPdfEncodingCjk;
    }
    // A user encoding: a file of the resource configuration, loaded into a free slot.
    const char* path = PdfLookupResource(document, kPdfResourceEncoding, wanted, 1);
    if (path == nullptr) return kNoEncoding;
    const int slot = PdfLoadEncodingFile(document, path, wanted);
    return slot >= 0 ? slot : kNoEncoding;
}

int FindRow(const PdfFontTable& table, const char* fontName, int encodingIndex, int embed) {
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const PdfFontRecord& r = table.rows[i];
        // An installed font serves only the style it was looked up in.
        if (r.hostStyle >= 0 && r.hostStyle != table.hostStyle) continue;
        // Embedding is part of what was asked: a request to embed never gets a row
        // whose program stays out of the file, nor the other way round.
        if (r.embed != embed) continue;
        if ((r.name == fontName && r.encodingIndex == encodingIndex) ||
            (r.requestedName == fontName && r.requestedEncoding == encodingIndex))
            return static_cast<int>(i);
    }
    return -1;
}

// The sources of a font after the standard rows: the metrics files of the
// resource configuration, the installed fonts of that family name, the outline
// files, and last the substitute fontconfig offers for any other name, so that a
// font the file names is never shadowed by a stand-in for it. A source that names
// the font but cannot give it (a file that cannot be read, a font that may not be
// embedded) ends the search, with why in the row's refusal: another font must
// not stand in for it under its name.
bool LoadFromOtherSources(PdfDocument* document, PdfFontRecord* row, const std::string& name,
                          int encodingIndex, int embed) {
    const char* n = name.c_str();
    // A loader that fails part-way leaves nothing for the next one.
    *row = PdfFontRecord{};
    if (const char* afm = PdfLookupResource(document, kPdfResourceAfm, n, 1))
        return PdfLoadAfmFont(document, row, n, encodingIndex, afm) != 0;
    if (const char* pfm = PdfLookupResource(document, kPdfResourcePfm, n, 1))
        return PdfLoadPfmFont(document, row, n, encodingIndex, pfm) != 0;
    if (PdfLoadTrueTypeFont(document, row, n, encodingIndex, nullptr, embed)) return true;
    if (!row->refusal.empty()) return false;
    *row = PdfFontRecord{};
    if (const char* outline = PdfLookupResource(document, kPdfResourceOutline, n, 1))
        return PdfLoadTrueTypeFont(document, row, n, encodingIndex, outline, embed) != 0;
    return PdfLoadSubstituteFont(document, row, n, encodingIndex, embed) != 0;
}

}  // namespace

int PdfFindFont(PdfDocument* document, const char* fontName, const char* encoding, int embed) try {
    if (!PdfIsValid(document)) return -1;
    PdfCheckScope(document, 0x3E);
    if (Empty(fontName) || Empty(encoding) || (embed != 0 && embed != 1)) return -1;
    if (std::strlen(fontName) > kMaxFontName) return -1;

    bool cjk = false;
    const int encodingIndex = ResolveEncoding(document, encoding, cjk);
    if (encodingIndex == kNoEncoding) return -1;
    if (cjk) {
        // PDF 1.2 has no CJK fonts: refused before any row or object number is taken.
        if (document->compatibility <= kPdf12) return -1;
        return PdfFindCjkFont(document, fontName, encoding);
    }

    const int found = FindRow(document->fonts, fontName, encodingIndex, embed);
    if (found >= 0) return found;

    std::string working = fontName;
    bool cut = false;
    if (size_t mm = working.find("MM_"); mm != std::string::npos) {
        if (embed == 1) return -1;
        working.resize(mm + 2);
        cut = true;
    }

    PdfFontRecord row;
    if (!PdfLoadCoreFont(document, &row, working.c_str(), encodingIndex) &&
        !LoadFromOtherSources(document, &row, working, encodingIndex, embed)) {
        // A font that refused the request says why, after every other report, so
        // that the reason is what the caller reads back.
        if (!row.refusal.empty())
            PdfErrorHook(document, kPdfErrState, "font %s: %s", fontName, row.refusal.c_str());
        else if (document->fontWarning)
            PdfErrorHook(document, kPdfErrState, "font %s not found", fontName);
        return -1;
    }
    if (cut) row.name = fontName;
    row.fontFilePath.clear();
    if (embed == 1) {
        switch (row.kind) {
            case kPdfFontType1:
            case kPdfFontMultipleMaster: {
                // A Type1 program comes from the outline file of the resource
                // configuration; TrueType and OpenType rows hold their own.
                const char* outline =
                    PdfLookupResource(document, kPdfResourceOutline, working.c_str(), 1);
                if (outline == nullptr) {
                    PdfErrorHook(document, kPdfErrState,
                                 "font %s: no outline file to embed (FontOutline)", fontName);
                    return -1;
                }
                row.fontFilePath = outline;
                // Read now, where the request can still fail with why: a font
                // written without the program it was asked to carry would say
                // nothing of it.
                std::string why;
                if (!PdfReadType1Program(outline, row.type1Program, why)) {
                    PdfErrorHook(document, kPdfErrFile, "font %s: %s: %s", fontName, outline,
                                 why.c_str());
                    return -1;
                }
                break;
            }
            case kPdfFontOpenTypeCff:
            case kPdfFontTrueType:
                break;
            default:
                return -1;
        }
    }
    row.embed = embed;
    return PdfAppendFontRow(document, std::move(row), fontName, encodingIndex);
} catch (...) {
    return PdfThrown(document, -1);
}

void PdfInitFonts(PdfDocument* document) {
    if (!PdfIsValid(document)) return;
    PdfFontTable& table = document->fonts;
    table.rows.clear();
    table.capacity = 16;
    table.rows.reserve(16);
    PdfEncodingSlots& e = document->encodings;
    e.slots.fill(nullptr);
    e.owned.clear();
    for (int i = 0; i < kPdfBuiltinEncodings; ++i)
        e.slots[static_cast<size_t>(i)] = PdfBuiltinEncoding(i);
}

void PdfGrowFontTable(PdfDocument* document) {
    PdfFontTable& table = document->fonts;
    table.capacity = table.capacity > 0 ? table.capacity * 2 : 16;
    table.rows.reserve(static_cast<size_t>(table.capacity));
}

void PdfFreeFontRecord(PdfDocument*, PdfFontRecord* row) {
    if (row == nullptr) return;
    PdfFontRecord empty;
    std::swap(*row, empty);
}

void PdfFreeFonts(PdfDocument* document) {
    if (document == nullptr) return;
    document->fonts.rows = {};
    document->fonts.capacity = 0;
    for (auto& owned : document->encodings.owned) PdfFreeEncoding(document, owned.get());
    document->encodings.owned.clear();
    document->encodings.owned.shrink_to_fit();
    for (size_t i = kPdfBuiltinEncodings; i < document->encodings.slots.size(); ++i)
        document->encodings.slots[i] = nullptr;
}

const PdfFontRecord* PdfFontRow(PdfDocument* document, int index) {
    if (!PdfIsValid(document) || index < 0 ||
        static_cast<size_t>(index) >= document->fonts.rows.size())
        return nullptr;
    return &document->fonts.rows[static_cast<size_t>(index)];
}

const PdfEncoding* PdfEncodingSlot(PdfDocument* document, int index) {
    if (!PdfIsValid(document) || index < 0 || index >= kPdfEncodingSlots) return nullptr;
    return document->encodings.slots[static_cast<size_t>(index)];
}

int PdfGetCurrentFont(PdfDocument* document) {
    if (!PdfIsValid(document)) return 0;
    const int font = PdfCurrentTextState(document).font;
    if (document->fonts.rows.empty() || font == -1)
        PdfErrorHook(document, kPdfErrState, "no font selected: text needs PdfSetFont first");
    return font;
}

float PdfGetCurrentFontSize(PdfDocument* document) {
    if (!PdfIsValid(document)) return 0;
    const PdfTextState& t = PdfCurrentTextState(document);
    if (document->fonts.rows.empty() || t.font == -1)
        PdfErrorHook(document, kPdfErrState, "no font selected: text needs PdfSetFont first");
    return t.fontSize;
}

namespace tess::engine {

int PdfAppendFontRow(PdfDocument* document, PdfFontRecord&& row, const char* requestedName,
                     int32_t requestedEncoding) {
    const int32_t number = PdfAllocObjectNumber(document);
    if (number <= 0) return -1;
    row.objectNumber = number;
    row.requestedName = requestedName;
    row.requestedEncoding = requestedEncoding;
    PdfFontTable& table = document->fonts;
    if (static_cast<int32_t>(table.rows.size()) >= table.capacity) PdfGrowFontTable(document);
    table.rows.push_back(std::move(row));
    return static_cast<int>(table.rows.size()) - 1;
}

void PdfResetFonts(PdfDocument* document) {
    PdfInitFonts(document);
}

bool PdfFontMetricParam(PdfDocument* document, int index, int what, int* value) {
    const PdfFontRecord* row = PdfFontRow(document, index);
    if (row == nullptr || value == nullptr) return false;
    *value = what == 1 ? row->capHeight : what == 2 ? row->ascent : row->descent;
    return true;
}

}  // namespace tess::engine
