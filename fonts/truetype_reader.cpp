// The TrueType and OpenType tables the font layer reads: table directory, cmap,
// head, hhea, maxp, hmtx, name, post and OS/2. All values are big-endian; every
// read is bounded by its table, every table by the file.
#include "fonts/truetype_reader.h"

#include <cmath>
#include <cstring>

using namespace tess::engine;

namespace {

// A read cursor over one table. A read beyond the end sets `ok` to false and gives
// 0, so that a group of reads is checked once.
class Cursor {
  public:
    Cursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool ok() const { return ok_; }
    size_t pos() const { return pos_; }
    size_t size() const { return size_; }
    void Seek(uint64_t pos) {
        if (pos > size_) ok_ = false;
        pos_ = ok_ ? static_cast<size_t>(pos) : size_;
    }
    void Skip(uint64_t n) { Seek(uint64_t{pos_} + n); }
    uint8_t U8() { return static_cast<uint8_t>(Take(1)); }
    uint16_t U16() { return static_cast<uint16_t>(Take(2)); }
    int16_t S16() { return static_cast<int16_t>(U16()); }
    uint32_t U32() { return static_cast<uint32_t>(Take(4)); }
    int32_t S32() { return static_cast<int32_t>(U32()); }
    bool Has(uint64_t n) const { return ok_ && n <= size_ - pos_; }
    const uint8_t* Here() const { return data_ + pos_; }

  private:
    uint64_t Take(size_t n) {
        if (!Has(n)) {
            ok_ = false;
            pos_ = size_;
            return 0;
        }
        uint64_t v = 0;
        for (size_t i = 0; i < n; ++i) v = (v << 8) | data_[pos_ + i];
        pos_ += n;
        return v;
    }
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};

bool Fail(TtfFontInfo* info, const std::string& why) {
    info->error = why;
    return false;
}

// A cursor over the named table; false (with the error set) when it is missing.
bool TableCursor(TtfFontInfo* info, const char* tag, Cursor* cursor) {
    const TtfTableRecord* t = TtfFindTable(info, tag);
    if (t == nullptr) return Fail(info, std::string("no ") + tag + " table");
    *cursor = Cursor(info->data + t->offset, t->length);
    return true;
}

bool ReadDirectory(TtfFontInfo* info) {
    Cursor c(info->data, info->size);
    c.U32();  // sfntVersion: what the caller accepted
    const uint16_t numTables = c.U16();
    c.Skip(6);
    if (!c.ok() || !c.Has(uint64_t{numTables} * 16)) return Fail(info, "table directory truncated");
    info->tables.reserve(numTables);
    for (uint16_t i = 0; i < numTables; ++i) {
        TtfTableRecord r;
        r.tag.assign(reinterpret_cast<const char*>(c.Here()), 4);
        c.Skip(4);
        r.checksum = c.U32();
        r.offset = c.U32();
        r.length = c.U32();
        // Offset and length in 64 bits: their sum must not wrap past the file's end.
        if (uint64_t{r.offset} + r.length > info->size)
            return Fail(info, "table " + r.tag + " lies outside the file");
        info->tables.push_back(r);
    }
    return true;
}

bool ReadFormat4(TtfFontInfo* info, Cursor c, uint16_t encodingId) {
    TtfWinCmap& w = info->win;
    c.U16();  // format
    const uint16_t length = c.U16();
    c.U16();  // language
    const uint16_t segCountX2 = c.U16();
    c.Skip(6);
    if (!c.ok()) return Fail(info, "cmap subtable truncated");
    if (segCountX2 == 0 || segCountX2 % 2 != 0) return Fail(info, "cmap segment count malformed");
    const size_t segCount = segCountX2 / 2;
    const int64_t glyphCount = (int64_t{length} - 8 * int64_t(segCount) - 16) / 2;
    if (glyphCount < 0 || glyphCount >= length) return Fail(info, "cmap glyph count malformed");
    if (!c.Has(uint64_t{segCount} * 8 + 2)) return Fail(info, "cmap subtable truncated");
    w.endCode.resize(segCount);
    w.startCode.resize(segCount);
    w.idDelta.resize(segCount);
    w.idRangeOffset.resize(segCount);
    for (auto& v : w.endCode) v = c.U16();
    c.U16();  // reservedPad
    for (auto& v : w.startCode) v = c.U16();
    for (auto& v : w.idDelta) v = c.S16();
    for (auto& v : w.idRangeOffset) v = c.U16();
    w.glyphIdArray.resize(static_cast<size_t>(glyphCount));
    for (auto& v : w.glyphIdArray) v = c.U16();
    if (!c.ok()) return Fail(info, "cmap subtable truncated");
    if (w.endCode.back() != 0xFFFF) return Fail(info, "cmap last segment does not end at FFFF");
    w.encodingId = encodingId;
    w.present = true;
    return true;
}

bool ReadMacSubtable(TtfFontInfo* info, Cursor c) {
    const uint16_t format = c.U16();
    c.U16();  // length
    c.U16();  // language
    TtfMacCmap& m = info->mac;
    m.glyphs.fill(0);
    if (format == 0) {
        if (!c.Has(256)) return Fail(info, "cmap subtable truncated");
        for (uint16_t& g : m.glyphs) g = c.U8();
    } else {
        const uint16_t firstCode = c.U16();
        const uint16_t entryCount = c.U16();
        if (uint32_t{firstCode} + entryCount > 256) return Fail(info, "cmap format 6 too long");
        for (uint16_t i = 0; i < entryCount; ++i) m.glyphs[size_t{firstCode} + i] = c.U16();
    }
    if (!c.ok()) return Fail(info, "cmap subtable truncated");
    m.present = true;
    return true;
}

bool ReadFormat12(TtfFontInfo* info, Cursor c) {
    c.U16();  // format
    c.U16();  // reserved
    c.U32();  // length
    c.U32();  // language
    const uint32_t count = c.U32();
    if (!c.ok() || !c.Has(uint64_t{count} * 12)) return Fail(info, "cmap format 12 truncated");
    info->fullUnicode.resize(count);
    for (TtfCmapGroup& g : info->fullUnicode) {
        g.first = c.U32();
        g.last = c.U32();
        g.glyph = c.U32();
        if (g.last < g.first) return Fail(info, "cmap format 12 group runs backwards");
    }
    return true;
}

bool ReadCmap(TtfFontInfo* info) {
    Cursor table(nullptr, 0);
    if (!TableCursor(info, "cmap", &table)) return false;
    table.U16();  // version
    const uint16_t count = table.U16();
    if (!table.Has(uint64_t{count} * 8)) return Fail(info, "cmap truncated");
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t platform = table.U16();
        const uint16_t encoding = table.U16();
        const uint32_t offset = table.U32();
        Cursor sub = table;
        sub.Seek(offset);
        Cursor probe = sub;
        const uint16_t format = probe.U16();
        if (!sub.ok() || !probe.ok()) return Fail(info, "cmap subtable outside the table");
        if (platform == 3 && (encoding == 0 || encoding == 1)) {
            if (info->win.present) return Fail(info, "two Windows cmap subtables");
            if (format != 4) return Fail(info, "Windows cmap subtable is not format 4");
            Cursor rest(sub.Here(), sub.size() - sub.pos());
            if (!ReadFormat4(info, rest, encoding)) return false;
        } else if (platform == 1 && encoding == 0 && !info->mac.present &&
                   (format == 0 || format == 6)) {
            if (!ReadMacSubtable(info, Cursor(sub.Here(), sub.size() - sub.pos()))) return false;
        } else if (format == 12 && info->fullUnicode.empty() &&
                   ((platform == 3 && encoding == 10) ||
                    (platform == 0 && (encoding == 4 || encoding == 6)))) {
            if (!ReadFormat12(info, Cursor(sub.Here(), sub.size() - sub.pos()))) return false;
        }
    }
    return true;
}

bool ReadHead(TtfFontInfo* info) {
    Cursor c(nullptr, 0);
    if (!TableCursor(info, "head", &c)) return false;
    c.Skip(18);
    TtfHead& h = info->head;
    h.unitsPerEm = c.U16();
    c.Skip(16);  // created, modified
    h.xMin = c.S16();
    h.yMin = c.S16();
    h.xMax = c.S16();
    h.yMax = c.S16();
    h.macStyle = c.U16();
    c.Skip(4);  // lowestRecPPEM, fontDirectionHint
    h.indexToLocFormat = c.S16();
    c.U16();  // glyphDataFormat
    if (!c.ok()) return Fail(info, "head truncated");
    // Nothing scales by a zero unit.
    if (h.unitsPerEm == 0) return Fail(info, "unitsPerEm is 0");
    return true;
}

bool ReadHheaMaxpHmtx(TtfFontInfo* info) {
    Cursor c(nullptr, 0);
    if (!TableCursor(info, "hhea", &c)) return false;
    c.Skip(4);
    TtfHhea& h = info->hhea;
    h.ascender = c.S16();
    h.descender = c.S16();
    h.lineGap = c.S16();
    h.advanceWidthMax = c.U16();
    c.Skip(22);  // side bearings, extent, caret, reserved, metricDataFormat
    h.numberOfHMetrics = c.U16();
    if (!c.ok()) return Fail(info, "hhea truncated");

    if (!TableCursor(info, "maxp", &c)) return false;
    c.U32();
    info->numGlyphs = c.U16();
    if (!c.ok()) return Fail(info, "maxp truncated");

    if (!TableCursor(info, "hmtx", &c)) return false;
    if (h.numberOfHMetrics < 1 || h.numberOfHMetrics > info->numGlyphs)
        return Fail(info, "hmtx metric count malformed");
    if (!c.Has(uint64_t{h.numberOfHMetrics} * 4)) return Fail(info, "hmtx truncated");
    info->advanceWidths.resize(h.numberOfHMetrics);
    for (auto& w : info->advanceWidths) {
        w = c.U16();
        c.S16();
    }
    return true;
}

bool ReadName(TtfFontInfo* info) {
    Cursor c(nullptr, 0);
    if (!TableCursor(info, "name", &c)) return false;
    const uint16_t format = c.U16();
    const uint16_t count = c.U16();
    const uint16_t stringOffset = c.U16();
    if (!c.ok()) return Fail(info, "name truncated");
    if (format != 0) return Fail(info, "name table is not format 0");
    if (!c.Has(uint64_t{count} * 12)) return Fail(info, "name truncated");
    std::array<bool, 7> found{};
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t platform = c.U16();
        c.U16();  // encoding
        const uint16_t language = c.U16();
        const uint16_t id = c.U16();
        const uint16_t length = c.U16();
        const uint16_t offset = c.U16();
        if (id > 6 || found[id]) continue;
        if (!((platform == 3 && language == 0x409) || platform == 1)) continue;
        Cursor s = c;
        s.Seek(uint64_t{stringOffset} + offset);
        if (!s.Has(length)) return Fail(info, "name string outside the table");
        std::string& text = info->names[id];
        if (platform == 3) {
            if (length % 2 != 0) return Fail(info, "name string of odd length");
            // UTF-16BE reduced to one byte a character: the low byte of each unit.
            for (uint16_t k = 0; k < length; k += 2)
                text.push_back(static_cast<char>(s.Here()[k + 1]));
        } else {
            text.assign(reinterpret_cast<const char*>(s.Here()), length);
        }
        found[id] = true;
    }
    if (!found[4] || info->names[4].empty()) return Fail(info, "no full name");
    return true;
}

bool ReadPostOs2(TtfFontInfo* info) {
    Cursor c(nullptr, 0);
    if (!TableCursor(info, "post", &c)) return false;
    c.U32();
    info->post.italicAngle = static_cast<float>(c.S32() / 65536.0);
    info->post.underlinePosition = c.S16();
    info->post.underlineThickness = c.S16();
    info->post.isFixedPitch = c.U32();
    if (!c.ok()) return Fail(info, "post truncated");

    if (!TableCursor(info, "OS/2", &c)) return false;
    TtfOs2& o = info->os2;
    o.version = c.U16();
    o.xAvgCharWidth = c.S16();
    o.usWeightClass = c.U16();
    c.U16();  // usWidthClass
    o.fsType = c.U16();
    c.Skip(54);  // sub- and superscripts, strikeout, class, panose, ranges, vendor, fsSelection
    o.usFirstCharIndex = c.U16();
    c.U16();  // usLastCharIndex
    o.sTypoAscender = c.S16();
    o.sTypoDescender = c.S16();
    c.Skip(6);  // sTypoLineGap, usWinAscent, usWinDescent
    if (!c.ok()) return Fail(info, "OS/2 truncated");
    if (o.version >= 1) c.Skip(8);  // code page ranges
    if (o.version >= 2) {
        o.sxHeight = c.S16();
        o.sCapHeight = c.S16();
        if (!c.ok()) return Fail(info, "OS/2 truncated");
    }
    return true;
}

}  // namespace

int TtfParseFont(PdfDocument*, TtfFontInfo* info) {
    if (info == nullptr || info->data == nullptr) return 0;
    if (info->size < 12) {
        info->error = "font file too short";
        return 0;
    }
    // A collection holds several fonts behind its own header: not a font file.
    if (std::memcmp(info->data, "ttcf", 4) == 0) {
        info->error = "font collection";
        return 0;
    }
    if (!ReadDirectory(info) || !ReadCmap(info) || !ReadHead(info) || !ReadHheaMaxpHmtx(info) ||
        !ReadName(info) || !ReadPostOs2(info))
        return 0;
    info->cff = TtfFindTable(info, "CFF ");
    return 1;
}

int TtfWinGlyphIndex(PdfDocument*, const TtfFontInfo* info, uint32_t code) {
    const TtfWinCmap& w = info->win;
    if (!w.present) return 0;
    if (code > 0xFFFF) {
        for (const TtfCmapGroup& g : info->fullUnicode) {
            if (code < g.first || code > g.last) continue;
            const uint64_t glyph = uint64_t{g.glyph} + (code - g.first);
            return glyph <= 0xFFFF ? static_cast<int>(glyph) : 0;
        }
        return 0;
    }
    const size_t segCount = w.endCode.size();
    for (size_t i = 0; i < segCount; ++i) {
        if (w.endCode[i] < code) continue;
        if (code < w.startCode[i]) return 0;
        if (w.idRangeOffset[i] == 0)
            return static_cast<int>((code + uint32_t(w.idDelta[i])) & 0xFFFF);
        const int64_t index = int64_t{w.idRangeOffset[i] / 2} + int64_t(i) +
                              int64_t{code - w.startCode[i]} - int64_t(segCount);
        if (index < 0 || index >= int64_t(w.glyphIdArray.size())) return -1;
        const uint16_t glyph = w.glyphIdArray[static_cast<size_t>(index)];
        if (glyph == 0) return 0;
        return static_cast<int>((glyph + uint32_t(w.idDelta[i])) & 0xFFFF);
    }
    return 0;
}

int TtfMacGlyphIndex(PdfDocument*, const TtfFontInfo* info, int code) {
    if (code < 0 || code > 255) return 0;
    return info->mac.glyphs[static_cast<size_t>(code)];
}

int TtfAdvanceWidth1000(PdfDocument*, const TtfFontInfo* info, int glyph) {
    if (info->advanceWidths.empty() || info->head.unitsPerEm == 0) return 0;
    const size_t last = info->advanceWidths.size() - 1;
    const size_t i = glyph < 0 ? 0 : std::min(static_cast<size_t>(glyph), last);
    return static_cast<int>(int64_t{info->advanceWidths[i]} * 1000 / info->head.unitsPerEm);
}

namespace tess::engine {

const TtfTableRecord* TtfFindTable(const TtfFontInfo* info, const char* tag) {
    for (const TtfTableRecord& t : info->tables)
        if (std::memcmp(t.tag.data(), tag, 4) == 0) return &t;
    return nullptr;
}

int TtfReadTableDirectory(TtfFontInfo* info) {
    if (info == nullptr || info->data == nullptr) return 0;
    if (info->size < 12) {
        info->error = "font file too short";
        return 0;
    }
    return ReadDirectory(info) ? 1 : 0;
}

int TtfScale1000(const TtfFontInfo* info, int value) {
    const long double x = static_cast<long double>(value) * 1000 / info->head.unitsPerEm;
    return static_cast<int>(x >= 0 ? std::floor(x + 0.5L) : std::ceil(x - 0.5L));
}

}  // namespace tess::engine
