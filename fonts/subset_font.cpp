// Subsets through HarfBuzz: the font's own cmap (our reader) gives the glyph of
// each used character, HarfBuzz's plan keeps those glyphs (and the components of
// composite glyphs) with .notdef at glyph 0, and its glyph map tells where each
// one went, for the CID-to-glyph map, the widths and the text.
#include "fonts/subset_font.h"

#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <memory>

#include "engine/document.h"
#include "fonts/truetype_reader.h"

using namespace tess::engine;

namespace {

template <class T, void (*Destroy)(T*)>
struct HbFree {
    void operator()(T* p) const { Destroy(p); }
};
using Blob = std::unique_ptr<hb_blob_t, HbFree<hb_blob_t, hb_blob_destroy>>;
using Face = std::unique_ptr<hb_face_t, HbFree<hb_face_t, hb_face_destroy>>;
using Input =
    std::unique_ptr<hb_subset_input_t, HbFree<hb_subset_input_t, hb_subset_input_destroy>>;
using Plan = std::unique_ptr<hb_subset_plan_t, HbFree<hb_subset_plan_t, hb_subset_plan_destroy>>;

}  // namespace

namespace tess::engine {

std::string TtfSubsetTag(std::vector<uint16_t> oldGlyphs, const PdfFontRecord& row) {
    std::sort(oldGlyphs.begin(), oldGlyphs.end());
    oldGlyphs.erase(std::unique(oldGlyphs.begin(), oldGlyphs.end()), oldGlyphs.end());
    uint64_t h = 1469598103934665603u;
    auto mix = [&h](uint8_t b) { h = (h ^ b) * 1099511628211u; };
    for (const char c : row.name) mix(static_cast<uint8_t>(c));
    mix(0);
    for (const char c : row.secondName) mix(static_cast<uint8_t>(c));
    for (const uint16_t g : oldGlyphs) {
        mix(static_cast<uint8_t>(g >> 8));
        mix(static_cast<uint8_t>(g));
    }
    std::string tag;
    for (int i = 0; i < 6; ++i) {
        tag.push_back(static_cast<char>('A' + h % 26));
        h /= 26;
    }
    return tag;
}

int TtfSubsetGlyphs(PdfDocument* document, const PdfFontRecord& row,
                    const std::vector<uint16_t>& oldGlyphs, std::vector<uint8_t>* program,
                    std::vector<uint16_t>* newGlyphs) {
    Blob blob(hb_blob_create(reinterpret_cast<const char*>(row.programBytes.data()),
                             static_cast<unsigned>(row.programBytes.size()),
                             HB_MEMORY_MODE_READONLY, nullptr, nullptr));
    Face face(hb_face_create(blob.get(), 0));
    Input input(hb_subset_input_create_or_fail());
    if (!input) {
        PdfErrorHook(document, kPdfErrMemory, "%s: subset", row.name.c_str());
        return 0;
    }
    hb_set_t* glyphs = hb_subset_input_glyph_set(input.get());
    hb_set_add(glyphs, 0);
    for (const uint16_t g : oldGlyphs) hb_set_add(glyphs, g);
    // A PDF viewer shapes nothing: layout tables would only pull more glyphs in.
    hb_set_t* drop = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (const char* tag : {"GSUB", "GPOS", "GDEF", "BASE", "JSTF", "MATH"})
        hb_set_add(drop, hb_tag_from_string(tag, 4));
    Plan plan(hb_subset_plan_create_or_fail(face.get(), input.get()));
    Face result(plan ? hb_subset_plan_execute_or_fail(plan.get()) : nullptr);
    if (!result) {
        PdfErrorHook(document, kPdfErrFile, "%s: the font cannot be subset", row.name.c_str());
        return 0;
    }
    const hb_map_t* oldToNew = hb_subset_plan_old_to_new_glyph_mapping(plan.get());
    newGlyphs->clear();
    for (const uint16_t g : oldGlyphs) {
        const hb_codepoint_t n = hb_map_get(oldToNew, g);
        newGlyphs->push_back(n == HB_MAP_VALUE_INVALID ? 0 : static_cast<uint16_t>(n));
    }
    Blob out(hb_face_reference_blob(result.get()));
    unsigned length = 0;
    const char* bytes = hb_blob_get_data(out.get(), &length);
    if (bytes == nullptr || length == 0) {
        PdfErrorHook(document, kPdfErrFile, "%s: the font cannot be subset", row.name.c_str());
        return 0;
    }
    program->assign(bytes, bytes + length);
    return 1;
}

int TtfBuildSubset(PdfDocument* document, const PdfFontRecord& row, TtfSubset* subset) {
    if (!PdfIsValid(document) || subset == nullptr) return 0;
    *subset = TtfSubset{};
    TtfFontInfo info;
    info.data = row.programBytes.data();
    info.size = row.programBytes.size();
    if (!TtfParseFont(document, &info)) {
        PdfErrorHook(document, kPdfErrFile, "%s: %s", row.name.c_str(), info.error.c_str());
        return 0;
    }
    std::vector<uint16_t> oldGlyphs;
    oldGlyphs.reserve(row.usedChars.size());
    for (const uint16_t unicode : row.usedChars) {
        const int glyph = TtfWinGlyphIndex(document, &info, unicode);
        oldGlyphs.push_back(static_cast<uint16_t>(std::max(glyph, 0)));
        subset->widths.push_back(TtfAdvanceWidth1000(document, &info, std::max(glyph, 0)));
    }
    if (!TtfSubsetGlyphs(document, row, oldGlyphs, &subset->program, &subset->glyphs)) return 0;
    subset->tag = TtfSubsetTag(oldGlyphs, row);
    return 1;
}

}  // namespace tess::engine
