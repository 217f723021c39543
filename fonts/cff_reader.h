#pragma once
// What the font layer needs of the CFF table of an OpenType font: for a name-keyed
// font the name of each glyph from its charset, which is what a PDF viewer looks
// glyphs up by in an embedded simple font; for a CID-keyed font (whose glyphs are
// known by CIDs, and which can only be written as a CID font) the CID of each glyph
// and the character collection.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr uint32_t kCffStandardStringCount = 391;

struct CffFontInfo {
    bool cidKeyed = false;                // the Top DICT has a ROS entry
    std::vector<std::string> glyphNames;  // by glyph id; empty for a CID-keyed font
    // A CID-keyed font: the CID of each glyph id, and its character collection.
    std::vector<uint16_t> cids;
    std::string registry, ordering;
    int supplement = 0;
};

namespace tess::engine {

// The standard string of a string id below 391, else null.
const char* CffStandardString(uint32_t sid);

// Reads the header, the Top DICT, the String INDEX, the glyph count and the
// charset of the first font of the CFF data. 1, or 0 with `error` saying what is
// malformed; every read is bounded by the data.
int CffReadFont(const uint8_t* data, size_t size, CffFontInfo* info, std::string* error);

// Rewrites the charset of a CID-keyed font in place so that each glyph's CID is its
// glyph id (the table keeps its size and the glyphs their order). 1, or 0 with
// `error` for a font that is not CID-keyed or whose charset is malformed.
int CffNumberCidsByGlyph(uint8_t* data, size_t size, std::string* error);

}  // namespace tess::engine
