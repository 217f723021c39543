// The CFF table's header, INDEXes, Top DICT and charset, read with every offset
// checked against the table.
#include "fonts/cff_reader.h"

#include <optional>

using namespace tess::engine;

namespace {

// Glyph names of a font with more glyphs than this are not needed: a simple
// font shows at most 256 of them, and no CFF font has more than 65535.
constexpr uint32_t kMaxGlyphs = 65535;

class Reader {
  public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Has(size_t at, size_t n) const { return at <= size_ && n <= size_ - at; }
    uint32_t Number(size_t at, size_t n) const {
        uint32_t v = 0;
        for (size_t i = 0; i < n; ++i) v = (v << 8) | data_[at + i];
        return v;
    }
    const uint8_t* At(size_t at) const { return data_ + at; }
    size_t size() const { return size_; }

  private:
    const uint8_t* data_;
    size_t size_;
};

// One INDEX: where its items lie and where the data after it begins.
struct Index {
    std::vector<std::pair<size_t, size_t>> items;  // offset and length in the table
    size_t end = 0;
};

std::optional<Index> ReadIndex(const Reader& r, size_t at, bool itemsWanted = true) {
    if (!r.Has(at, 2)) return std::nullopt;
    const uint32_t count = r.Number(at, 2);
    Index index;
    if (count == 0) {
        index.end = at + 2;
        return index;
    }
    if (!r.Has(at + 2, 1)) return std::nullopt;
    const uint32_t offSize = r.Number(at + 2, 1);
    if (offSize < 1 || offSize > 4) return std::nullopt;
    const size_t offsets = at + 3;
    if (!r.Has(offsets, (size_t{count} + 1) * offSize)) return std::nullopt;
    // Offsets count from 1, from the byte before the data.
    const size_t base = offsets + (size_t{count} + 1) * offSize - 1;
    const uint32_t last = r.Number(offsets + size_t{count} * offSize, offSize);
    if (last < 1 || !r.Has(base, last)) return std::nullopt;
    index.end = base + last;
    if (!itemsWanted) {
        index.items.resize(count);
        return index;
    }
    index.items.reserve(count);
    uint32_t previous = r.Number(offsets, offSize);
    for (uint32_t i = 1; i <= count; ++i) {
        const uint32_t next = r.Number(offsets + size_t{i} * offSize, offSize);
        if (previous < 1 || next < previous || next > last) return std::nullopt;
        index.items.emplace_back(base + previous, next - previous);
        previous = next;
    }
    return index;
}

// The Top DICT entries the reader needs.
struct TopDict {
    bool ros = false;
    int64_t registry = 0, ordering = 0, supplement = 0;  // string ids and a number
    std::optional<int64_t> charset;
    std::optional<int64_t> charStrings;
};

bool ReadTopDict(const Reader& r, size_t at, size_t length, TopDict* top) {
    std::vector<int64_t> operands;
    const size_t end = at + length;
    size_t p = at;
    while (p < end) {
        const uint8_t b0 = *r.At(p);
        if (b0 <= 21) {
            uint32_t op = b0;
            if (b0 == 12) {
                if (p + 1 >= end) return false;
                op = 1200 + *r.At(p + 1);
                ++p;
            }
            ++p;
            if (op == 1230 && operands.size() >= 3) {
                top->ros = true;
                top->registry = operands[0];
                top->ordering = operands[1];
                top->supplement = operands[2];
            }
            if (op == 15 && !operands.empty()) top->charset = operands.back();
            if (op == 17 && !operands.empty()) top->charStrings = operands.back();
            operands.clear();
        } else if (b0 == 28 || b0 == 29) {
            const size_t n = b0 == 28 ? 2 : 4;
            if (end - p - 1 < n) return false;
            const uint32_t v = r.Number(p + 1, n);
            operands.push_back(b0 == 28 ? int64_t{static_cast<int16_t>(v)}
                                        : int64_t{static_cast<int32_t>(v)});
            p += 1 + n;
        } else if (b0 == 30) {
            // A real number: nibbles up to the end nibble 0xF. Its value is not needed.
            ++p;
            bool done = false;
            while (p < end && !done) {
                const uint8_t b = *r.At(p++);
                done = (b & 0x0F) == 0x0F || (b >> 4) == 0x0F;
            }
            if (!done) return false;
            operands.push_back(0);
        } else if (b0 >= 32 && b0 <= 246) {
            operands.push_back(int64_t{b0} - 139);
            ++p;
        } else if (b0 >= 247 && b0 <= 254) {
            if (p + 1 >= end) return false;
            const int64_t b1 = *r.At(p + 1);
            operands.push_back(b0 <= 250 ? (int64_t{b0} - 247) * 256 + b1 + 108
                                         : -(int64_t{b0} - 251) * 256 - b1 - 108);
            p += 2;
        } else {
            return false;  // reserved byte
        }
        // A DICT never holds long operand lists: a hostile one is cut short.
        if (operands.size() > 48) return false;
    }
    return true;
}

std::string StringOf(const Reader& r, const Index& strings, uint32_t sid) {
    if (const char* standard = CffStandardString(sid)) return standard;
    const size_t i = sid - kCffStandardStringCount;
    if (i >= strings.items.size()) return {};
    const auto [at, length] = strings.items[i];
    return std::string(reinterpret_cast<const char*>(r.At(at)), length);
}

// The string id of each glyph from the charset at `at` (a format 0, 1 or 2 table,
// or 0 for the predefined ISOAdobe charset, where glyph i has string id i).
bool ReadCharset(const Reader& r, int64_t at, uint32_t glyphs, std::vector<uint32_t>* sids) {
    sids->assign(glyphs, 0);
    if (at == 0) {
        for (uint32_t g = 0; g < glyphs && g <= 228; ++g) (*sids)[g] = g;
        return true;
    }
    // The expert charsets (1, 2) hold no names a simple font of ours shows.
    if (at <= 2) return true;
    if (at < 0 || !r.Has(static_cast<size_t>(at), 1)) return false;
    size_t p = static_cast<size_t>(at);
    const uint32_t format = r.Number(p++, 1);
    uint32_t g = 1;
    if (format == 0) {
        if (!r.Has(p, (size_t{glyphs} - 1) * 2)) return false;
        for (; g < glyphs; ++g, p += 2) (*sids)[g] = r.Number(p, 2);
        return true;
    }
    if (format != 1 && format != 2) return false;
    const size_t countSize = format == 1 ? 1 : 2;
    while (g < glyphs) {
        if (!r.Has(p, 2 + countSize)) return false;
        const uint32_t first = r.Number(p, 2);
        const uint32_t left = r.Number(p + 2, countSize);
        p += 2 + countSize;
        for (uint32_t i = 0; i <= left && g < glyphs; ++i, ++g) (*sids)[g] = first + i;
    }
    return true;
}

bool Fail(std::string* error, const char* why) {
    if (error != nullptr) *error = why;
    return false;
}

// The first font's Top DICT, its String INDEX and its glyph count.
bool ReadTop(const Reader& r, TopDict* top, std::optional<Index>* strings, uint32_t* glyphs,
             std::string* error) {
    if (!r.Has(0, 4)) return Fail(error, "CFF header truncated");
    const size_t headerSize = r.Number(2, 1);
    const std::optional<Index> names = ReadIndex(r, headerSize, false);
    if (!names || names->items.empty()) return Fail(error, "CFF Name INDEX malformed");
    const std::optional<Index> tops = ReadIndex(r, names->end);
    if (!tops || tops->items.empty()) return Fail(error, "CFF Top DICT INDEX malformed");
    *strings = ReadIndex(r, tops->end);
    if (!*strings) return Fail(error, "CFF String INDEX malformed");
    if (!ReadTopDict(r, tops->items[0].first, tops->items[0].second, top))
        return Fail(error, "CFF Top DICT malformed");
    if (!top->charStrings || *top->charStrings <= 0)
        return Fail(error, "CFF font without CharStrings");
    const std::optional<Index> charStrings =
        ReadIndex(r, static_cast<size_t>(*top->charStrings), false);
    if (!charStrings || charStrings->items.empty() || charStrings->items.size() > kMaxGlyphs)
        return Fail(error, "CFF CharStrings INDEX malformed");
    *glyphs = static_cast<uint32_t>(charStrings->items.size());
    return true;
}

}  // namespace

namespace tess::engine {

int CffReadFont(const uint8_t* data, size_t size, CffFontInfo* info, std::string* error) {
    if (data == nullptr || info == nullptr) return 0;
    *info = CffFontInfo{};
    const Reader r(data, size);
    TopDict top;
    std::optional<Index> strings;
    uint32_t glyphs = 0;
    if (!ReadTop(r, &top, &strings, &glyphs, error)) return 0;
    info->cidKeyed = top.ros;
    std::vector<uint32_t> sids;
    if (!ReadCharset(r, top.charset.value_or(0), glyphs, &sids))
        return Fail(error, "CFF charset malformed");
    if (top.ros) {
        // The charset of a CID-keyed font holds CIDs where a name-keyed one holds
        // string ids.
        const auto sid = [](int64_t v) {
            return v >= 0 && v <= 0xFFFF ? static_cast<uint32_t>(v) : 0xFFFFu;
        };
        info->registry = StringOf(r, *strings, sid(top.registry));
        info->ordering = StringOf(r, *strings, sid(top.ordering));
        info->supplement =
            top.supplement >= 0 && top.supplement <= 0xFFFF ? static_cast<int>(top.supplement) : 0;
        if (info->registry.empty() || info->ordering.empty())
            return Fail(error, "CFF ROS malformed");
        info->cids.reserve(glyphs);
        for (const uint32_t cid : sids)
            info->cids.push_back(cid <= 0xFFFF ? static_cast<uint16_t>(cid) : 0);
        return 1;
    }
    info->glyphNames.reserve(glyphs);
    for (const uint32_t sid : sids) info->glyphNames.push_back(StringOf(r, *strings, sid));
    return 1;
}

int CffNumberCidsByGlyph(uint8_t* data, size_t size, std::string* error) {
    if (data == nullptr) return 0;
    const Reader r(data, size);
    TopDict top;
    std::optional<Index> strings;
    uint32_t glyphs = 0;
    if (!ReadTop(r, &top, &strings, &glyphs, error)) return 0;
    if (!top.ros) return Fail(error, "CFF font is not CID-keyed");
    const int64_t at = top.charset.value_or(0);
    if (at <= 2 || !r.Has(static_cast<size_t>(at), 1)) return Fail(error, "CFF charset malformed");
    size_t p = static_cast<size_t>(at);
    const uint32_t format = r.Number(p++, 1);
    auto put16 = [data](size_t where, uint32_t v) {
        data[where] = static_cast<uint8_t>(v >> 8);
        data[where + 1] = static_cast<uint8_t>(v);
    };
    uint32_t g = 1;
    if (format == 0) {
        if (!r.Has(p, (size_t{glyphs} - 1) * 2)) return Fail(error, "CFF charset malformed");
        for (; g < glyphs; ++g, p += 2) put16(p, g);
        return 1;
    }
    if (format != 1 && format != 2) return Fail(error, "CFF charset malformed");
    // Each range keeps its length and starts where the one before it ended.
    const size_t countSize = format == 1 ? 1 : 2;
    while (g < glyphs) {
        if (!r.Has(p, 2 + countSize)) return Fail(error, "CFF charset malformed");
        put16(p, g);
        g += r.Number(p + 2, countSize) + 1;
        p += 2 + countSize;
    }
    return 1;
}

}  // namespace tess::engine
