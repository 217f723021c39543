#include "fonts/font_collection.h"

#include <cstring>

#include "common/lower.h"

namespace tess::engine {

namespace {

// Big-endian reads checked against the end of the bytes.
bool Read16(const std::vector<uint8_t>& b, uint64_t at, uint16_t& v) {
    if (at + 2 > b.size()) return false;
    v = static_cast<uint16_t>(b[at] << 8 | b[at + 1]);
    return true;
}

bool Read32(const std::vector<uint8_t>& b, uint64_t at, uint32_t& v) {
    uint16_t high = 0, low = 0;
    if (!Read16(b, at, high) || !Read16(b, at + 2, low)) return false;
    v = uint32_t{high} << 16 | low;
    return true;
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

bool Fail(std::string* error, const std::string& why) {
    if (error != nullptr) *error = why;
    return false;
}

// A table tag as its four characters, those that are not printable as '?'.
std::string TagText(uint32_t tag) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>(tag >> shift & 0xFF);
        text += c >= 0x20 && c < 0x7F ? c : '?';
    }
    return text;
}

struct Table {
    uint32_t tag = 0, checksum = 0, offset = 0, length = 0;
};

// Table entries and name records looked at, at the most, while a collection is
// searched for a face's name. A real collection holds a few thousand; a hostile one
// may list one face of thousands of tables or names a million times over.
constexpr uint64_t kMaxSearchSteps = uint64_t{1} << 20;

// The number of faces, whose offsets all lie in the file; false for a header
// that is not a collection's or lists more faces than the file holds.
bool FaceCount(const std::vector<uint8_t>& collection, uint32_t* count, std::string* error) {
    if (!TtfIsCollection(collection) || !Read32(collection, 8, *count))
        return Fail(error, "not a font collection");
    if (12 + uint64_t{*count} * 4 > collection.size())
        return Fail(error, "the collection's face list lies outside the file");
    return true;
}

// The offset of face `index`'s own header: the sfnt version, the table count
// and the search fields, followed by its table directory.
bool FaceHeader(const std::vector<uint8_t>& collection, uint32_t index, uint32_t* at,
                std::string* error) {
    uint32_t count = 0;
    if (!FaceCount(collection, &count, error)) return false;
    if (index >= count) return Fail(error, "the collection has no face " + std::to_string(index));
    if (!Read32(collection, 12 + uint64_t{index} * 4, *at))
        return Fail(error, "the collection's face list lies outside the file");
    return true;
}

bool FaceTables(const std::vector<uint8_t>& collection, uint32_t at, std::vector<Table>* tables,
                std::string* error) {
    uint32_t version = 0;
    uint16_t count = 0;
    if (!Read32(collection, at, version) || !Read16(collection, uint64_t{at} + 4, count))
        return Fail(error, "a face's header lies outside the file");
    if (version != 0x00010000 && version != 0x4F54544F /* OTTO */)
        return Fail(error, "a face is not a TrueType or OpenType font");
    if (uint64_t{at} + 12 + uint64_t{count} * 16 > collection.size())
        return Fail(error, "a face's table directory lies outside the file");
    tables->resize(count);
    uint64_t total = 0;
    for (uint16_t i = 0; i < count; ++i) {
        Table& t = (*tables)[i];
        const uint64_t entry = uint64_t{at} + 12 + uint64_t{i} * 16;
        if (!Read32(collection, entry, t.tag) || !Read32(collection, entry + 4, t.checksum) ||
            !Read32(collection, entry + 8, t.offset) || !Read32(collection, entry + 12, t.length))
            return Fail(error, "a face's table directory lies outside the file");
        if (uint64_t{t.offset} + t.length > collection.size())
            return Fail(error, "a face's table " + TagText(t.tag) + " lies outside the file");
        // The tables of one face do not overlap: together they are no larger than
        // the file (so a hostile directory cannot ask for the file many times over).
        total += t.length;
        if (total > collection.size()) return Fail(error, "a face's tables overlap");
    }
    return true;
}

// A name record's text as UTF-8: UTF-16BE for the Unicode and Windows platforms,
// the bytes themselves (ASCII in the names compared) for the Macintosh one.
std::string NameText(const uint8_t* p, size_t length, bool utf16) {
    std::string out;
    if (!utf16) return std::string(reinterpret_cast<const char*>(p), length);
    for (size_t i = 0; i + 1 < length; i += 2) {
        uint32_t c = uint32_t{p[i]} << 8 | p[i + 1];
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < length) {
            const uint32_t low = uint32_t{p[i + 2]} << 8 | p[i + 3];
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Whether the face's name table gives it `name` as one of the names a font is
// asked for by. Each record looked at counts a step; false once `*steps` is past
// the bound.
bool FaceHasName(const std::vector<uint8_t>& collection, const std::vector<Table>& tables,
                 const std::string& name, uint64_t* steps) {
    for (const Table& t : tables) {
        if (t.tag != 0x6E616D65 /* name */) continue;
        const uint64_t base = t.offset;
        uint16_t count = 0, strings = 0;
        if (!Read16(collection, base + 2, count) || !Read16(collection, base + 4, strings))
            return false;
        for (uint16_t i = 0; i < count; ++i) {
            if (++*steps > kMaxSearchSteps) return false;
            const uint64_t record = base + 6 + uint64_t{i} * 12;
            uint16_t platform = 0, id = 0, length = 0, offset = 0;
            if (!Read16(collection, record, platform) || !Read16(collection, record + 6, id) ||
                !Read16(collection, record + 8, length) || !Read16(collection, record + 10, offset))
                return false;
            if (id != 1 && id != 4 && id != 6 && id != 16) continue;
            if (platform > 3) continue;
            const uint64_t at = base + strings + offset;
            if (at + length > uint64_t{t.offset} + t.length) continue;
            // Only a text of the name's size can be it: UTF-16 gives one to three
            // bytes of UTF-8 for every two.
            const size_t units = length / 2;
            if (platform == 1 ? length != name.size()
                              : name.size() < units || name.size() > 3 * units)
                continue;
            const std::string text = NameText(collection.data() + at, length, platform != 1);
            if (tess::common::EqualsNoCase(text, name)) return true;
        }
    }
    return false;
}

}  // namespace

bool TtfIsCollection(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 4 && std::memcmp(bytes.data(), "ttcf", 4) == 0;
}

bool TtfCollectionFace(const std::vector<uint8_t>& collection, uint32_t index,
                       std::vector<uint8_t>* face, std::string* error) {
    uint32_t at = 0;
    std::vector<Table> tables;
    if (!FaceHeader(collection, index, &at, error) || !FaceTables(collection, at, &tables, error))
        return false;
    const size_t directory = 12 + tables.size() * 16;
    std::vector<uint8_t> out(collection.begin() + at, collection.begin() + at + 12);
    out.resize(directory);
    size_t head = 0;
    for (size_t i = 0; i < tables.size(); ++i) {
        const Table& t = tables[i];
        const size_t offset = out.size();
        out.insert(out.end(), collection.begin() + t.offset,
                   collection.begin() + t.offset + t.length);
        out.resize((out.size() + 3) & ~size_t{3});
        const size_t entry = 12 + i * 16;
        Put32(out, entry, t.tag);
        Put32(out, entry + 4, t.checksum);
        Put32(out, entry + 8, static_cast<uint32_t>(offset));
        Put32(out, entry + 12, t.length);
        if (t.tag == 0x68656164 /* head */ && t.length >= 12) head = offset;
    }
    // The head table's checkSumAdjustment makes the whole file sum to a constant.
    if (head != 0) {
        Put32(out, head + 8, 0);
        uint32_t sum = 0;
        for (size_t i = 0; i < out.size(); i += 4)
            sum += uint32_t{out[i]} << 24 | uint32_t{out[i + 1]} << 16 | uint32_t{out[i + 2]} << 8 |
                   out[i + 3];
        Put32(out, head + 8, 0xB1B0AFBA - sum);
    }
    *face = std::move(out);
    return true;
}

int TtfCollectionFaceNamed(const std::vector<uint8_t>& collection, const std::string& name,
                           std::string* error) {
    uint32_t count = 0;
    if (!FaceCount(collection, &count, error)) return -1;
    uint64_t steps = 0;
    // A damaged face may be the one asked for: the first one met is named with
    // its damage when no other face has the name.
    std::string damage;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t at = 0;
        std::vector<Table> tables;
        std::string why;
        if (!FaceHeader(collection, i, &at, &why) || !FaceTables(collection, at, &tables, &why)) {
            if (damage.empty()) damage = "face " + std::to_string(i) + " is damaged (" + why + ")";
            continue;
        }
        steps += tables.size();
        if (FaceHasName(collection, tables, name, &steps)) return static_cast<int>(i);
        if (steps > kMaxSearchSteps) {
            Fail(error, "the font collection is too large to search for a face named " + name);
            return -1;
        }
    }
    if (!damage.empty())
        Fail(error, "the font collection's " + damage + " and no other face is named " + name);
    else
        Fail(error, "no face of the font collection is named " + name);
    return -1;
}

}  // namespace tess::engine
