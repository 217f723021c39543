// A font row from a TrueType or OpenType font: an outline file named by the
// resource configuration, or an installed font. The whole font file stays in the
// row for embedding; the metrics are scaled to 1/1000 em and the 256 widths are
// taken through the character map that suits the requested encoding.
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/document.h"
#include "fonts/afm_parser.h"
#include "fonts/cff_reader.h"
#include "fonts/font_collection.h"
#include "fonts/font_file_bytes.h"
#include "fonts/font_layer.h"
#include "fonts/truetype_loader.h"
#include "fonts/truetype_reader.h"

using namespace tess::engine;

namespace {

bool Warn(PdfDocument* document) {
    return document->fontWarning != 0;
}

// Whether the glyph the Windows character map gives `letter` is named as another
// character.
bool NamedOtherThan(PdfDocument* document, const TtfFontInfo& info, const CffFontInfo& cff,
                    char32_t letter) {
    const int glyph = TtfWinGlyphIndex(document, &info, letter);
    if (glyph <= 0 || static_cast<size_t>(glyph) >= cff.glyphNames.size()) return false;
    return PdfNamesOtherCharacter(document, cff.glyphNames[static_cast<size_t>(glyph)], letter);
}

// A symbol font: one whose Windows character map is the symbol one, or, asked for
// in its own encoding or winansi, an OpenType-CFF font that keeps its symbols at the
// codes of the Latin letters under a Unicode map (the Symbol and Dingbats fonts
// Debian gives for those names do). Set in winansi, such a font would be written
// with an encoding whose glyph names it does not have, and viewers would draw
// nothing.
bool IsSymbolFont(PdfDocument* document, const TtfFontInfo& info, int encodingIndex) {
    if (!info.win.present) return false;
    if (info.win.encodingId == 0) return true;
    if (info.cff == nullptr || (encodingIndex != kPdfEncodingBuiltin && encodingIndex != 0))
        return false;
    CffFontInfo cff;
    std::string error;
    if (!CffReadFont(info.data + info.cff->offset, info.cff->length, &cff, &error) || cff.cidKeyed)
        return false;
    return NamedOtherThan(document, info, cff, U'A') && NamedOtherThan(document, info, cff, U'a');
}

// The encoding index the font's character maps allow for the requested one, and
// the Symbolic bit for a symbol font; false (why in `why`, the class of the report
// in `errorClass`) when the font cannot serve it.
bool ChooseEncoding(PdfDocument* document, const TtfFontInfo& info, bool symbol,
                    const char* faceName, PdfFontRecord* row, int* encodingIndex, std::string* why,
                    int* errorClass) {
    const bool win = info.win.present;
    if (!win && !info.mac.present) {
        *why = "no usable cmap";
        *errorClass = kPdfErrFile;
        return false;
    }
    if (*encodingIndex == kPdfEncodingBuiltin) {
        if (symbol) {
            row->flags |= 4;
        } else if (win) {
            *encodingIndex = 0;
            PdfErrorHook(document, kPdfErrWarning, "%s: winansi", faceName);
        } else {
            *encodingIndex = 1;
            PdfErrorHook(document, kPdfErrWarning, "%s: macroman", faceName);
        }
        return true;
    }
    if (*encodingIndex == 1) {
        if (info.mac.present) return true;
    } else if (win) {
        if (symbol) {
            row->flags |= 4;
            *encodingIndex = kPdfEncodingBuiltin;
            PdfErrorHook(document, kPdfErrWarning, "%s: builtin", faceName);
        }
        return true;
    }
    *why = *encodingIndex == 1 ? "no Macintosh character map for the macroman encoding"
                               : "no Windows character map for the encoding asked for";
    *errorClass = kPdfErrState;
    return false;
}

// A user encoding read by glyph names gets its Unicode values from the glyph list.
void CompleteUnicodeTable(PdfDocument* document, int encodingIndex) {
    const PdfEncoding* slot = PdfEncodingSlot(document, encodingIndex);
    if (slot == nullptr || !slot->unicode.empty()) return;
    for (auto& owned : document->encodings.owned) {
        if (owned.get() != slot) continue;
        owned->unicode.assign(256, 0);
        for (size_t c = 0; c < 256; ++c)
            if (owned->glyphNames[c] != nullptr)
                owned->unicode[c] = PdfUnicodeForGlyphName(document, owned->glyphNames[c]);
    }
}

// The glyph of each code through the character map that suits the row's encoding;
// false when the map points outside its glyph array.
bool CodeGlyphs(PdfDocument* document, const TtfFontInfo& info, const PdfFontRecord* row,
                std::array<int, 256>* glyphs) {
    const PdfEncoding* encoding =
        row->encodingIndex >= 0 ? PdfEncodingSlot(document, row->encodingIndex) : nullptr;
    const bool symbolic = (row->flags & 4) != 0;
    for (int c = 0; c < 256; ++c) {
        int glyph = 0;
        if (row->encodingIndex == 1) {
            glyph = TtfMacGlyphIndex(document, &info, c);
        } else if (symbolic) {
            // A symbol font whose codes lie at 0xF020 and up is reached with single bytes.
            glyph = TtfWinGlyphIndex(document, &info,
                                     (uint32_t{info.os2.usFirstCharIndex} & 0xFF00) + uint32_t(c));
        } else {
            const uint32_t unicode = encoding != nullptr && encoding->unicode.size() == 256
                                         ? encoding->unicode[static_cast<size_t>(c)]
                                         : 0;
            // A code the encoding leaves empty shows .notdef, not the glyph of U+0000.
            glyph = unicode != 0 ? TtfWinGlyphIndex(document, &info, unicode) : 0;
        }
        if (glyph < 0) return false;
        (*glyphs)[static_cast<size_t>(c)] = glyph;
    }
    return true;
}

// An embedded OpenType-CFF font is looked up by glyph names: each code gets the
// charset's name of the glyph its width comes from. A CID-keyed font has no names:
// it keeps the glyph of each code, for the CID font it is written as.
bool NameGlyphs(const TtfFontInfo& info, const std::array<int, 256>& glyphs, PdfFontRecord* row,
                std::string* error) {
    CffFontInfo cff;
    if (!CffReadFont(info.data + info.cff->offset, info.cff->length, &cff, error)) return false;
    if (cff.cidKeyed) {
        row->cidKeyedGlyphs.resize(256);
        for (size_t c = 0; c < 256; ++c) row->cidKeyedGlyphs[c] = static_cast<uint16_t>(glyphs[c]);
        return true;
    }
    row->glyphNames.assign(256, ".notdef");
    for (size_t c = 0; c < 256; ++c) {
        const size_t g = static_cast<size_t>(glyphs[c]);
        if (g != 0 && g < cff.glyphNames.size() && !cff.glyphNames[g].empty())
            row->glyphNames[c] = cff.glyphNames[g];
    }
    return true;
}

// Whether a code of the row's encoding shows a character beyond U+FFFF that the
// font has: one a simple font could not show.
bool ShowsBeyondFirstPlane(PdfDocument* document, const PdfFontRecord& row,
                           const std::array<int, 256>& glyphs) {
    if (row.encodingIndex < 0 || (row.flags & 4) != 0) return false;
    const PdfEncoding* encoding = PdfEncodingSlot(document, row.encodingIndex);
    if (encoding == nullptr || encoding->unicode.size() != 256) return false;
    for (size_t c = 0; c < 256; ++c)
        if (encoding->unicode[c] > 0xFFFF && glyphs[c] > 0) return true;
    return false;
}

void FillMetrics(const TtfFontInfo& info, PdfFontRecord* row) {
    const float f = 1.0f / 65;
    const float weight = static_cast<float>(info.os2.usWeightClass) * f;
    row->stemV = static_cast<int32_t>(weight * weight + 50);
    row->italicAngle = info.post.italicAngle;
    row->fixedPitch = info.post.isFixedPitch != 0;
    row->fontBBox = {static_cast<float>(TtfScale1000(&info, info.head.xMin)),
                     static_cast<float>(TtfScale1000(&info, info.head.yMin)),
                     static_cast<float>(TtfScale1000(&info, info.head.xMax)),
                     static_cast<float>(TtfScale1000(&info, info.head.yMax))};
    row->underlinePosition = TtfScale1000(&info, info.post.underlinePosition);
    row->underlineThickness = TtfScale1000(&info, info.post.underlineThickness);
    row->capHeight = info.os2.sCapHeight != 0 ? TtfScale1000(&info, info.os2.sCapHeight) : 666;
    row->xHeight = TtfScale1000(&info, info.os2.sxHeight);
    row->ascent = TtfScale1000(&info, info.os2.sTypoAscender);
    row->descent = TtfScale1000(&info, info.os2.sTypoDescender);
}

}  // namespace

int TtfLoadFontMetrics(PdfDocument* document, const char* path, const char* faceName,
                       PdfFontRecord* row, int encodingIndex, int embed, int substitute) {
    if (!PdfIsValid(document) || row == nullptr || faceName == nullptr) return 0;
    PdfInitFontRecord(document, row);
    // The font found for the name cannot serve the request: why, with its file,
    // stays on the row (so that no other font stands in for it) and is reported.
    std::string source = path != nullptr ? path : faceName;
    auto refuse = [&](int errorClass, const std::string& why) {
        row->refusal = source + ": " + why;
        if (errorClass != kPdfErrState || Warn(document))
            PdfErrorHook(document, errorClass, "%s", row->refusal.c_str());
        return 0;
    };
    std::string why;
    if (path != nullptr) {
        if (!PdfReadFontFile(document, path, &row->programBytes, &why)) {
            row->refusal = source + ": " + why;
            if (Warn(document))
                PdfErrorHook(document, kPdfErrFile, "font file %s cannot be read: %s", path,
                             why.c_str());
            return 0;
        }
        // A collection holds the font under one of its faces' names.
        if (TtfIsCollection(row->programBytes)) {
            std::vector<uint8_t> face;
            const int index = TtfCollectionFaceNamed(row->programBytes, faceName, &why);
            if (index < 0 ||
                !TtfCollectionFace(row->programBytes, static_cast<uint32_t>(index), &face, &why)) {
                row->programBytes.clear();
                return refuse(kPdfErrFile, why);
            }
            row->programBytes = std::move(face);
        }
    } else if (!TtfLoadHostFont(document, faceName, row, substitute, &source)) {
        return 0;
    }

    TtfFontInfo info;
    info.data = row->programBytes.data();
    info.size = row->programBytes.size();
    if (!TtfParseFont(document, &info)) return refuse(kPdfErrFile, info.error);
    if (info.cff != nullptr) {
        row->kind = kPdfFontOpenTypeCff;
        row->cffOffset = static_cast<int32_t>(info.cff->offset);
        row->cffLength = static_cast<int32_t>(info.cff->length);
        if (info.cff->offset > INT32_MAX || info.cff->length > INT32_MAX || info.cff->length == 0)
            return refuse(kPdfErrFile, "CFF table malformed");
    } else {
        row->kind = kPdfFontTrueType;
        if (TtfFindTable(&info, "glyf") == nullptr || TtfFindTable(&info, "loca") == nullptr)
            return refuse(kPdfErrFile, "no glyf or loca table");
    }
    int errorClass = kPdfErrState;
    const bool symbol = IsSymbolFont(document, info, encodingIndex);
    if (!ChooseEncoding(document, info, symbol, faceName, row, &encodingIndex, &why, &errorClass))
        return refuse(errorClass, why);
    // fsType is a bit field; the low four bits 2 say the font may not be embedded.
    if (embed == 1 && (info.os2.fsType & 0xF) == 2) {
        refuse(kPdfErrState, "restricted licence");
        // Said of the font asked for, whatever file holds it.
        row->refusal = "restricted licence";
        return 0;
    }
    if (path != nullptr && info.names[4].size() > kPdfMaxNameBytes)
        return refuse(kPdfErrFile, PdfNameTooLong("its full name", info.names[4].size()));
    row->encodingIndex = encodingIndex;
    row->name = path != nullptr ? info.names[4] : faceName;
    row->secondName = !info.names[6].empty() ? info.names[6] : info.names[4];
    FillMetrics(info, row);
    row->encodingScheme = info.win.present && !symbol ? "AdobeStandardEncoding" : "FontSpecific";
    if (encodingIndex >= 0 && (row->flags & 4) == 0) CompleteUnicodeTable(document, encodingIndex);
    std::array<int, 256> glyphs{};
    if (!CodeGlyphs(document, info, row, &glyphs))
        return refuse(kPdfErrFile, "cmap points outside its glyph array");
    for (size_t c = 0; c < 256; ++c)
        row->widths[c] = TtfAdvanceWidth1000(document, &info, glyphs[c]);
    if (embed == 1 && row->kind == kPdfFontOpenTypeCff && !NameGlyphs(info, glyphs, row, &why))
        return refuse(kPdfErrFile, why);
    if (embed == 1 && row->kind == kPdfFontTrueType &&
        ShowsBeyondFirstPlane(document, *row, glyphs))
        row->codeGlyphs.assign(glyphs.begin(), glyphs.end());
    return 1;
}

int PdfLoadTrueTypeFont(PdfDocument* document, PdfFontRecord* row, const char* faceName,
                        int encodingIndex, const char* path, int embed) {
    if (!TtfLoadFontMetrics(document, path, faceName, row, encodingIndex, embed)) return 0;
    PdfSetFontFlags(document, row);
    return 1;
}

namespace tess::engine {

int PdfReadFontFile(PdfDocument*, const char* path, std::vector<uint8_t>* bytes, std::string* why) {
    tess::platform::CFile file = PdfOpenRegularFile(path, why);
    if (!file) return 0;
    const bool read = PdfReadFontFileBytes(file.get(), kTtfMaxFileSize, *bytes);
    if (!read || bytes->empty()) {
        *why = read ? "empty" : "cannot be read whole, or too large for a font file";
        bytes->clear();
        return 0;
    }
    return 1;
}

int PdfLoadSubstituteFont(PdfDocument* document, PdfFontRecord* row, const char* faceName,
                          int encodingIndex, int embed) {
    if (!TtfLoadFontMetrics(document, nullptr, faceName, row, encodingIndex, embed, 1)) return 0;
    PdfSetFontFlags(document, row);
    return 1;
}

}  // namespace tess::engine
