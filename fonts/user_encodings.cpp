// User encodings: an encoding file of the resource configuration loaded into a
// free encoding slot of the document.
//
// Each line maps one code 0..255: "0x<unicode> <code>" (Unicode form: the glyph
// comes from the glyph list) or "<glyphname> <code>" (glyph-name form); the code is
// decimal or "0x" hexadecimal, and the first line decides the form of the file.
#include <cctype>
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

// One line into `e`; false when it is in neither form of the file or its code lies
// outside 0..255.
bool ReadLine(PdfDocument* document, const std::string& line, bool unicodeForm, PdfEncoding& e) {
    size_t pos = 0;
    const std::string first = Word(line, pos);
    const std::string second = Word(line, pos);
    int code = 0;
    if (!Code(second, code)) return false;
    if (unicodeForm) {
        unsigned long unicode = 0;
        // A value beyond the first plane does not fit the encoding's table.
        if (!Hex(first, 0xFFFF, unicode)) return false;
        const char* glyph = PdfGlyphNameForUnicode(document, static_cast<uint32_t>(unicode));
        if (glyph == nullptr && document->fontWarning)
            PdfErrorHook(document, kPdfErrWarning, "0x%X", static_cast<int32_t>(unicode));
        e.glyphNames[static_cast<size_t>(code)] = glyph;
        e.unicode[static_cast<size_t>(code)] = static_cast<uint16_t>(unicode);
        return true;
    }
    if (first.empty() || first.size() > kMaxGlyphName) return false;
    e.ownedNames.push_back(std::make_unique<std::string>(first));
    e.glyphNames[static_cast<size_t>(code)] = e.ownedNames.back()->c_str();
    return true;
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
    tess::platform::CFile file = PdfOpenRegularFile(path);
    if (!file) {
        if (document->fontWarning)
            PdfErrorHook(document, kPdfErrFile, "encoding file %s cannot be opened", path);
        return -3;
    }
    auto encoding = std::make_unique<PdfEncoding>();
    encoding->name = name;
    int lineNumber = 0;
    bool first = true;
    bool unicodeForm = false;
    std::string line;
    while (PdfReadResourceLine(document, file.get(), line)) {
        ++lineNumber;
        if (line.empty() || line.front() == '\r') continue;
        if (first) {
            size_t pos = 0;
            unsigned long ignored = 0;
            unicodeForm = Hex(Word(line, pos), ~0UL, ignored);
            if (unicodeForm) encoding->unicode.assign(256, 0);
            first = false;
        }
        if (!ReadLine(document, line, unicodeForm, *encoding)) {
            if (document->fontWarning)
                PdfErrorHook(document, kPdfErrState, "%d %s", lineNumber, path);
            return -3;
        }
    }
    slots.slots[static_cast<size_t>(slot)] = encoding.get();
    slots.owned.push_back(std::move(encoding));
    return slot;
}
