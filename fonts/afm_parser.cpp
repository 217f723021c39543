#include "fonts/afm_parser.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "common/read_decimal.h"

using namespace tess::engine;

namespace {

// Tokens and lines longer than this are cut: no real AFM value comes near it.
constexpr size_t kMaxToken = 4095;

class AfmReader {
  public:
    explicit AfmReader(std::FILE* file) : file_(file) {}

    // The next token; false at the end of the file with nothing read. Line ends are
    // only ever met here, between tokens, where they are counted.
    bool Next(std::string& token) {
        token.clear();
        int c;
        int previous = 0;
        do {
            c = std::getc(file_);
            if (c == '\r' || (c == '\n' && previous != '\r')) ++line_;
            previous = c;
        } while (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ';');
        if (c == EOF) return false;
        if (c == ':') {
            token = ":";
            return true;
        }
        while (c != EOF) {
            if (c == ':') break;  // consumed
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ';') {
                std::ungetc(c, file_);
                break;
            }
            if (token.size() < kMaxToken) token += static_cast<char>(c);
            c = std::getc(file_);
        }
        return true;
    }

    // The rest of the line after blanks and tabs; the line end is left unread.
    std::string Line() {
        std::string line;
        int c;
        do {
            c = std::getc(file_);
        } while (c == ' ' || c == '\t');
        while (c != EOF && c != '\r' && c != '\n') {
            if (line.size() < kMaxToken) line += static_cast<char>(c);
            c = std::getc(file_);
        }
        if (c != EOF) std::ungetc(c, file_);
        return line;
    }

    // Numbers the font row keeps as ints (or writes truncated to ints): a value
    // beyond the int range, one that is not finite or one that is no number at all
    // spoils the file.
    double Number() {
        std::string t;
        Next(t);
        char* end = nullptr;
        errno = 0;
        const double v = tess::common::ReadDecimal(t.c_str(), &end);
        if (t.empty() || end != t.c_str() + t.size()) {
            Fail("not a number: " + t);
            return 0;
        }
        if (!std::isfinite(v) || errno == ERANGE || v <= INT32_MIN || v >= INT32_MAX) {
            Fail("number out of range: " + t);
            return 0;
        }
        return v;
    }
    int Int() { return static_cast<int>(Number()); }
    float Float() { return static_cast<float>(Number()); }
    void Skip() {
        std::string t;
        Next(t);
    }

    // The first fault of the file, with the line it was met on; later ones follow
    // from it.
    void Fail(const std::string& cause) {
        if (error_.empty()) error_ = "line " + std::to_string(line_) + ": " + cause;
    }
    const std::string& error() const { return error_; }

  private:
    std::FILE* file_;
    int line_ = 1;
    std::string error_;
};

enum class End { kMetrics, kFile, kEof };

// The header, up to "StartCharMetrics" or "EndFontMetrics".
End ReadHeader(AfmReader& in, PdfFontRecord* row, std::string& weight) {
    std::string key;
    while (in.Next(key)) {
        if (key == "StartCharMetrics") return End::kMetrics;
        if (key == "EndFontMetrics") return End::kFile;
        if (key == "FontName") {
            in.Next(row->name);
            if (row->name.size() > kPdfMaxNameBytes)
                in.Fail(
                    PdfNameTooLong("FontName", row->name.size(), row->name.size() >= kMaxToken));
        } else if (key == "EncodingScheme") {
            std::string value;
            in.Next(value);
            row->encodingScheme = value == "StandardEncoding" ? "AdobeStandardEncoding" : value;
        } else if (key == "FamilyName") {
            std::string family = in.Line();
            if (family.size() > 3 && family.ends_with(" MM")) row->kind = kPdfFontMultipleMaster;
        } else if (key == "Weight") {
            weight = in.Line();
        } else if (key == "ItalicAngle") {
            row->italicAngle = in.Float();
        } else if (key == "FontBBox") {
            for (float& v : row->fontBBox) v = in.Float();
        } else if (key == "IsFixedPitch") {
            std::string value;
            in.Next(value);
            row->fixedPitch = value == "false" ? 0 : 1;
        } else if (key == "CharWidth") {
            in.Skip();
            in.Skip();
            row->fixedPitch = 1;
        } else if (key == "Ascender") {
            row->ascent = in.Int();
        } else if (key == "Descender") {
            row->descent = in.Int();
        } else if (key == "CapHeight") {
            row->capHeight = in.Int();
        } else if (key == "XHeight") {
            row->xHeight = in.Int();
        } else if (key == "StdVW") {
            row->stemV = in.Int();
        } else if (key == "StdHW") {
            row->stemH = in.Int();
        } else if (key == "UnderlinePosition") {
            row->underlinePosition = in.Int();
        } else if (key == "UnderlineThickness") {
            row->underlineThickness = in.Int();
        } else if (key == "Characters" || key == "CharacterSet" || key == "StartFontMetrics") {
            in.Skip();
        } else if (key == "Comment" || key == "FullName" || key == "Notice" || key == "Version") {
            in.Line();
        }
    }
    in.Fail("the file ends before EndFontMetrics");
    return End::kEof;
}

enum class Section { kDone, kFileDone, kFailed };

// The character metrics, after "StartCharMetrics".
Section ReadMetrics(AfmReader& in, PdfFontRecord* row) {
    const int count = in.Int();
    // A count no file could hold is refused before anything is allocated.
    if (count < 0 || count > 65536) {
        in.Fail("character metric count out of range: " + std::to_string(count));
        return Section::kFailed;
    }
    row->afmMetrics.assign(static_cast<size_t>(count), AfmCharMetric{});
    int seen = 0;
    bool stray = false;
    std::string key;
    auto current = [&]() -> AfmCharMetric* {
        return seen > 0 ? &row->afmMetrics[static_cast<size_t>(seen - 1)] : nullptr;
    };
    while (in.Next(key)) {
        if (key == "EndCharMetrics") {
            if (!stray && seen != count)
                in.Fail(std::to_string(seen) + " character metrics where StartCharMetrics counts " +
                        std::to_string(count));
            return !stray && seen == count ? Section::kDone : Section::kFailed;
        }
        if (key == "EndFontMetrics") return Section::kFileDone;
        if (key == "C") {
            if (seen >= count) {
                in.Fail("more character metrics than StartCharMetrics counts (" +
                        std::to_string(count) + ")");
                return Section::kFailed;
            }
            ++seen;
            current()->code = in.Int();
            continue;
        }
        if (key == "Comment") {
            in.Line();
            continue;
        }
        AfmCharMetric* m = current();
        if (m == nullptr) {
            in.Fail(key + " before the first character metric");
            stray = true;
            continue;
        }
        if (key == "WX") {
            m->wx = in.Int();
        } else if (key == "W") {
            m->wx = in.Int();
            m->wy = in.Int();
        } else if (key == "N") {
            in.Next(m->name);
        } else if (key == "B") {
            for (float& v : m->bbox) v = static_cast<float>(in.Int());
        } else if (key == "L") {
            AfmLigature l;
            in.Next(l.successor);
            in.Next(l.ligature);
            m->ligatures.push_back(std::move(l));
        } else {
            in.Fail("unknown key in a character metric: " + key);
            stray = true;
        }
    }
    in.Fail("the file ends before EndCharMetrics");
    return Section::kFailed;
}

// After the metrics: kerning and composite sections are skipped up to their end.
bool ReadTrailer(AfmReader& in) {
    std::string key;
    while (in.Next(key)) {
        if (key == "EndFontMetrics") return true;
        std::string_view ends[2];
        if (key == "StartTrackKern") {
            ends[0] = "EndTrackKern", ends[1] = "EndKernData";
        } else if (key == "StartKernPairs") {
            ends[0] = "EndKernPairs", ends[1] = "EndKernData";
        } else if (key == "StartComposites") {
            ends[0] = "EndComposites", ends[1] = "EndComposites";
        } else {
            continue;
        }
        in.Skip();  // the count
        for (;;) {
            if (!in.Next(key)) {
                in.Fail("the file ends before " + std::string(ends[0]));
                return false;
            }
            if (key == "EndFontMetrics") return true;
            if (key == ends[0] || key == ends[1]) break;
        }
    }
    in.Fail("the file ends before EndFontMetrics");
    return false;
}

int StemFromWeight(const std::string& weight) {
    if (weight == "Light") return 71;
    if (weight == "SemiBold") return 135;
    if (weight == "Bold") return 165;
    if (weight == "ExtraBold") return 201;
    if (weight == "Black") return 241;
    return 109;
}

}  // namespace

void PdfInitFontRecord(PdfDocument*, PdfFontRecord* row) {
    // embed, fontFilePath, objectNumber and widths stay as they are.
    PdfFontRecord fresh;
    fresh.embed = row->embed;
    fresh.fontFilePath = std::move(row->fontFilePath);
    fresh.objectNumber = row->objectNumber;
    fresh.widths = row->widths;
    *row = std::move(fresh);
}

void PdfSetFontFlags(PdfDocument*, PdfFontRecord* row) {
    if (row->kind < kPdfFontType1 || row->kind > kPdfFontMultipleMaster) return;
    if (row->fixedPitch) row->flags |= 1;
    row->flags |= row->encodingScheme == "AdobeStandardEncoding" ? 0x20 : 4;
    if (row->italicAngle < 0) row->flags |= 0x40;
    const std::string& n = row->name;
    if (n.find("Caps") != std::string::npos || n.ends_with("SC")) row->flags |= 0x20000;
    if (n.find("Bold") != std::string::npos || row->stemV > 135) row->flags |= 0x40000;
}

int AfmParseFile(PdfDocument* document, std::FILE* file, PdfFontRecord* row, std::string* error) {
    if (file == nullptr || row == nullptr) return 0;
    PdfInitFontRecord(document, row);
    row->kind = kPdfFontType1;
    AfmReader in(file);
    std::string weight;
    bool ok = false;
    switch (ReadHeader(in, row, weight)) {
        case End::kFile:
            ok = true;
            break;
        case End::kEof:
            ok = false;
            break;
        case End::kMetrics:
            switch (ReadMetrics(in, row)) {
                case Section::kDone:
                    ok = ReadTrailer(in);
                    break;
                case Section::kFileDone:
                    ok = true;
                    break;
                case Section::kFailed:
                    ok = false;
                    break;
            }
            break;
    }
    // A FontBBox of 1e30 or an ItalicAngle of -1e40 is no font's.
    if (!ok || !in.error().empty()) {
        if (error != nullptr) *error = !in.error().empty() ? in.error() : "malformed";
        return 0;
    }
    if (row->stemV == 0) row->stemV = StemFromWeight(weight);
    if (row->encodingScheme.empty()) row->encodingScheme = "FontSpecific";
    return 1;
}

namespace tess::engine {

void AfmApplyWidths(PdfFontRecord* row, const PdfEncoding* encoding) {
    int32_t fallback = 250;
    for (const AfmCharMetric& m : row->afmMetrics) {
        if (m.name == "space") {
            fallback = m.wx;
            break;
        }
    }
    row->widths.fill(fallback);
    if (encoding != nullptr) {
        for (int code = 0; code < 256; ++code) {
            const char* glyph = encoding->glyphNames[static_cast<size_t>(code)];
            if (glyph == nullptr) continue;
            // Metrics without a name cannot be matched and are passed over.
            auto it = std::find_if(row->afmMetrics.begin(), row->afmMetrics.end(),
                                   [&](const AfmCharMetric& m) { return m.name == glyph; });
            if (it != row->afmMetrics.end()) row->widths[static_cast<size_t>(code)] = it->wx;
        }
    } else {
        for (const AfmCharMetric& m : row->afmMetrics)
            if (m.code >= 0 && m.code <= 255) row->widths[static_cast<size_t>(m.code)] = m.wx;
    }
}

}  // namespace tess::engine
