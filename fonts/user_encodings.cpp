// User encodings: an encoding file of the resource configuration loaded into a
// free encoding slot of the document.
//
// Each line maps one code 0..255: "0x<unicode> <code>" (Unicode form: the glyph
// comes from the glyph list, or is named "uniXXXX" / "uXXXXX" after a character
// the list does not name) or "<glyphname> <code>" (glyph-name form); the code is
// decimal or "0x" hexadecimal, and the first line decides the form of the file.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/document.h"
#include "fonts/font_file_bytes.h"
#include "fonts/font_layer.h"
#include "fonts/resource_file.h"

using namespace tess::engine;

namespace {

// PDF names longer than this are beyond what viewers are required to read.
constexpr size_t kMaxGlyphName = 127;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The next blank-separated word of `line` from `pos`.
std::string Word(const std::string& line, size_t& pos) {
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    const size_t start = pos;
    while (pos < line.size() && !IsBlank(line[pos])) ++pos;
    return line.substr(start, pos - start);
}

// "0x" and hexadecimal digits, as a value up to `limit`; false for anything else.
bool Hex(const std::string& word, unsigned long limit, unsigned long& value) {
    if (word.size() < 3 || word[0] != '0' || (word[1] != 'x' && word[1] != 'X')) return false;
    value = 0;
    for (size_t i = 2; i < word.size(); ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(word[i]))) return false;
        value =
            value * 16 + static_cast<unsigned long>(
                             std::isdigit(static_cast<unsigned char>(word[i]))
                                 ? word[i] - '0'
                                 : std::tolower(static_cast<unsigned char>(word[i])) - 'a' + 10);
        if (value > limit) return false;
    }
    return true;
}

// A code 0..255, decimal or "0x" hexadecimal.
bool Code(const std::string& word, int& code) {
    unsigned long value = 0;
    if (!Hex(word, 255, value)) {
        if (word.empty()) return false;
        for (char c : word) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
            value = value * 10 + static_cast<unsigned long>(c - '0');
            if (value > 255) return false;
        }
    }
    code = static_cast<int>(value);
    return true;
}

// The glyph name that says its character's code, for a character the glyph list
// does not name: "uniXXXX" in the first plane, "uXXXXX" or "uXXXXXX" beyond it.
std::string CodeName(uint32_t unicode) {
    char name[16];
    std::snprintf(name, sizeof name, unicode <= 0xFFFF ? "uni%04X" : "u%X", unicode);
    return name;
}

// Characters whose glyph-list name also names another character, which viewers
// (and fonts made after the list for new fonts) read the name as: Delta is the
// increment sign to them, Omega the ohm sign, mu the micro sign, Tcommaaccent T
// with a cedilla, macron, fraction and periodcentered the signs of Latin-1 and
// U+2044. Under the list's name such a character would be drawn, measured and read
// back as the other one, so it is named after its code. The no-break space and the
// soft hyphen keep "space" and "hyphen", drawn alike either way.
bool ReadAsAnother(uint32_t unicode) {
    switch (unicode) {
        case 0x0394:  // Greek capital delta, not U+2206
        case 0x03A9:  // Greek capital omega, not U+2126
        case 0x03BC:  // Greek small mu, not U+00B5
        case 0x021A:  // T with a comma below, not U+0162
        case 0x021B:  // t with a comma below, not U+0163
        case 0x02C9:  // modifier macron, not U+00AF
        case 0x2215:  // division slash, not U+2044
        case 0x2219:  // bullet operator, not U+00B7
            return true;
        default:
            return false;
    }
}

// One line into `e`: empty, or why the line is in neither form of the file.
std::string ReadLine(PdfDocument* document, const std::string& line, bool unicodeForm,
                     PdfEncoding& e) {
    size_t pos = 0;
    const std::string first = Word(line, pos);
    const std::string second = Word(line, pos);
    int code = 0;
    if (second.empty()) return "no code after " + first;
    if (!Code(second, code)) return second + " is no code 0..255";
    if (unicodeForm) {
        unsigned long unicode = 0;
        if (!Hex(first, 0x10FFFF, unicode)) return first + " is no Unicode value";
        if (unicode >= 0xD800 && unicode <= 0xDFFF) return first + " is no character";
        const char* glyph = PdfGlyphNameForUnicode(document, static_cast<uint32_t>(unicode));
        if (ReadAsAnother(static_cast<uint32_t>(unicode))) glyph = nullptr;
        if (glyph == nullptr && unicode != 0) {
            if (document->fontWarning && !ReadAsAnother(static_cast<uint32_t>(unicode)))
                PdfErrorHook(document, kPdfErrWarning, "0x%X", static_cast<int32_t>(unicode));
            // Named after its code, as viewers read such names back.
            e.ownedNames.push_back(
                std::make_unique<std::string>(CodeName(static_cast<uint32_t>(unicode))));
            glyph = e.ownedNames.back()->c_str();
        }
        e.glyphNames[static_cast<size_t>(code)] = glyph;
        e.unicode[static_cast<size_t>(code)] = static_cast<uint32_t>(unicode);
        return {};
    }
    if (first.size() > kMaxGlyphName)
        return "glyph name longer than " + std::to_string(kMaxGlyphName) + " bytes";
    e.ownedNames.push_back(std::make_unique<std::string>(first));
    e.glyphNames[static_cast<size_t>(code)] = e.ownedNames.back()->c_str();
    return {};
}

}  // namespace

int PdfLoadEncodingFile(PdfDocument* document, const char* path, const char* name) {
    if (!PdfIsValid(document) || path == nullptr || name == nullptr) return -3;
    PdfEncodingSlots& slots = document->encodings;
    int slot = -1;
    for (int i = 0; i < kPdfEncodingSlots; ++i) {
        if (slots.slots[static_cast<size_t>(i)] == nullptr) {
            slot = i;
            break;
        }
    }
    if (slot < 0) {
        PdfErrorHook(document, kPdfErrState, "encoding %s not added: every encoding slot is taken",
                     name);
        return -3;
    }
    std::string why;
    tess::platform::CFile file = PdfOpenRegularFile(path, &why);
    if (!file) {
        if (document->fontWarning)
            PdfErrorHook(document, kPdfErrFile, "encoding file %s cannot be opened: %s", path,
                         why.c_str());
        return -3;
    }
    auto encoding = std::make_unique<PdfEncoding>();
    encoding->name = name;
    // A bad line fails the file, reported with its line number (the physical line
    // it begins on), the file and the cause.
    auto refuse = [&](int line, const std::string& cause) {
        if (document->fontWarning)
            PdfErrorHook(document, kPdfErrState, "%d %s: %s", line, path, cause.c_str());
        return -3;
    };
    bool first = true;
    bool unicodeForm = false;
    std::string line;
    PdfResourceLines lines;
    for (;;) {
        const bool more = PdfReadResourceLine(document, file.get(), line, &lines);
        // A line too long to be read is a mapping lost: the file is not read in part.
        if (lines.tooLong != 0)
            return refuse(lines.tooLong,
                          "line longer than " + std::to_string(kPdfMaxResourceLine) + " bytes");
        if (!more) break;
        if (line.empty() || line.front() == '\r') continue;
        if (first) {
            size_t pos = 0;
            unsigned long ignored = 0;
            unicodeForm = Hex(Word(line, pos), ~0UL, ignored);
            if (unicodeForm) encoding->unicode.assign(256, 0);
            first = false;
        }
        const std::string cause = ReadLine(document, line, unicodeForm, *encoding);
        if (!cause.empty()) return refuse(lines.start, cause);
    }
    slots.slots[static_cast<size_t>(slot)] = encoding.get();
    slots.owned.push_back(std::move(encoding));
    return slot;
}
