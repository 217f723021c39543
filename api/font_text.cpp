#include "api/font_text.h"

#include <iconv.h>

#include <cstring>
#include <memory>

#include "api/utf8.h"
#include "fonts/fonts.h"

namespace tess::api {

namespace {

// Codes of winansi that only repeat the bullet where Windows-1252 has no
// character; the bullet itself is 149.
bool IsFiller(const PdfEncoding& e, int code) {
    return e.name == "winansi" &&
           (code == 127 || code == 129 || code == 141 || code == 143 || code == 144 || code == 157);
}

// The code of one character in a single-byte encoding: the code whose Unicode
// value it is, else the first code whose glyph the glyph list gives this value
// (so U+00A0 finds "space" and U+03BC "mu") or whose glyph name says it
// ("uni00E9", "u1F600"); -1 when there is none.
int CodeFor(const PdfEncoding& e, char32_t c) {
    if (c == 0) return -1;
    for (int code = 1; code < 256; ++code)
        if (!e.unicode.empty() && e.unicode[static_cast<size_t>(code)] == c && !IsFiller(e, code))
            return code;
    const char* glyph = PdfGlyphNameForUnicode(nullptr, c);
    for (int code = 1; code < 256; ++code) {
        const char* g = e.glyphNames[static_cast<size_t>(code)];
        if (g == nullptr || IsFiller(e, code)) continue;
        if ((glyph != nullptr && std::strcmp(g, glyph) == 0) ||
            PdfUnicodeForGlyphName(nullptr, g) == c)
            return code;
    }
    return -1;
}

std::string SingleByte(const PdfEncoding* e, const std::string& utf8) {
    std::string out;
    for (char32_t c : DecodeUtf8(utf8)) {
        const int code =
            e != nullptr ? CodeFor(*e, c) : (c != 0 && c <= 0xFF ? static_cast<int>(c) : -1);
        out += code < 0 ? '?' : static_cast<char>(code);
    }
    return out;
}

struct IconvCloser {
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};

// One character through iconv; false when the character set has no code for it.
bool Convert(iconv_t cd, const std::string& in, std::string& out) {
    char buffer[16];
    char* ip = const_cast<char*>(in.data());
    size_t il = in.size();
    char* op = buffer;
    size_t ol = sizeof buffer;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0) return false;
    // Some character sets need a closing shift sequence.
    if (iconv(cd, nullptr, nullptr, &op, &ol) == static_cast<size_t>(-1)) return false;
    out.append(buffer, static_cast<size_t>(op - buffer));
    return true;
}

std::string Cjk(const std::string& cmap, const std::string& utf8) {
    const char* charset = ConvCMapCharset(cmap);
    if (charset == nullptr) return std::string(DecodeUtf8(utf8).size(), '?');
    iconv_t raw = iconv_open(charset, "UTF-8");
    if (raw == reinterpret_cast<iconv_t>(-1)) return std::string(DecodeUtf8(utf8).size(), '?');
    std::unique_ptr<void, IconvCloser> cd(raw);
    // The plain JIS CMaps ("H", "V") take the row and cell of EUC-JP without the
    // high bits, and have no single-byte codes.
    const bool jis = cmap == "H" || cmap == "V";
    // A UCS-2 CMap has no codes beyond the first plane (no surrogate pairs).
    const bool ucs2 = std::strcmp(charset, "UTF-16BE") == 0;
    std::string question;
    Convert(raw, "?", question);
    std::string out;
    for (const std::string& character : SplitUtf8(utf8)) {
        std::string bytes;
        if (!Convert(raw, character, bytes) || ((jis || ucs2) && bytes.size() != 2))
            bytes = jis ? "\x21\x29" : question;
        if (jis)
            for (char& b : bytes) b = static_cast<char>(b & 0x7F);
        out += bytes;
    }
    return out;
}

// On an Identity CMap a code is a CID of the font's character collection: each
// character's CID from the collection's own Unicode CMap ('?' where it has none).
std::string IdentityCids(const PdfFontRecord& row, const std::string& utf8) {
    const bool vertical = row.encodingScheme == "Identity-V";
    const uint16_t question = PdfCidForUnicode(row.ordering, vertical, '?');
    std::string out;
    for (const char32_t c : DecodeUtf8(utf8)) {
        uint16_t cid = PdfCidForUnicode(row.ordering, vertical, c);
        if (cid == 0) cid = question;
        out.push_back(static_cast<char>(cid >> 8));
        out.push_back(static_cast<char>(cid & 0xFF));
    }
    return out;
}

}  // namespace

const char* ConvCMapCharset(const std::string& cmap) {
    struct Rule {
        const char* prefix;
        const char* charset;
    };
    // Longest prefixes first where one starts another.
    static const Rule kRules[] = {
        {"UniGB-UCS2", "UTF-16BE"},
        {"UniCNS-UCS2", "UTF-16BE"},
        {"UniJIS-UCS2", "UTF-16BE"},
        {"UniKS-UCS2", "UTF-16BE"},
        {"GBK2K", "GB18030"},
        {"GBKp-EUC", "GBK"},
        {"GBK-EUC", "GBK"},
        {"GBpc-EUC", "EUC-CN"},
        {"GB-EUC", "EUC-CN"},
        {"HKscs-B5", "BIG5-HKSCS"},
        {"ETenms-B5", "CP950"},
        {"ETen-B5", "CP950"},
        {"B5pc", "BIG5"},
        {"CNS-EUC", "EUC-TW"},
        {"KSCms-UHC", "CP949"},
        {"KSCpc-EUC", "EUC-KR"},
        {"KSC-EUC", "EUC-KR"},
        {"EUC-", "EUC-JP"},
        {"H", "EUC-JP"},
        {"V", "EUC-JP"},
    };
    if (cmap.find("RKSJ") != std::string::npos) return "CP932";
    for (const Rule& r : kRules) {
        const size_t n = std::strlen(r.prefix);
        if (cmap.compare(0, n, r.prefix) == 0 && (n > 1 || cmap.size() == 1)) return r.charset;
    }
    return nullptr;
}

std::string ConvTextForFont(PdfDocument* pdf, int font, const std::string& utf8) {
    const PdfFontRecord* row = PdfFontRow(pdf, font);
    if (row == nullptr) return {};
    if (row->encodingIndex == kPdfEncodingCjk) {
        if (row->encodingScheme == "Identity-H" || row->encodingScheme == "Identity-V")
            return IdentityCids(*row, utf8);
        return Cjk(row->encodingScheme, utf8);
    }
    if (row->encodingIndex == kPdfEncodingBuiltin) return SingleByte(nullptr, utf8);
    return SingleByte(PdfEncodingSlot(pdf, row->encodingIndex), utf8);
}

}  // namespace tess::api
