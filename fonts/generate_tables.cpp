// Build-time generator of the font layer's constant tables: the glyph list in its
// two orders, the glyph names of the three built-in encodings and the Unicode
// values the glyph list gives those names, and the fourteen
// standard font rows read from their AFM files through the font layer's own reader.
//
//   generate_tables GLYPHLIST_DIR AFM_DIR OUTPUT.cpp
#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fonts/afm_parser.h"
#include "platform/c_file.h"

using namespace tess::engine;

namespace {

struct Pair {
    unsigned value;
    std::string name;
};

std::vector<Pair> ReadGlyphList(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        std::cerr << "generate_tables: cannot read " << path << "\n";
        std::exit(1);
    }
    std::vector<Pair> pairs;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        size_t semi = line.find(';');
        if (semi == std::string::npos) continue;
        pairs.push_back({static_cast<unsigned>(std::stoul(line.substr(0, semi), nullptr, 16)),
                         line.substr(semi + 1)});
    }
    return pairs;
}

// Unicode value of one byte in a glibc character set; 0 when it has none.
unsigned ByteToUnicode(const char* charset, unsigned char byte) {
    iconv_t cd = iconv_open("UTF-32BE", charset);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::cerr << "generate_tables: iconv knows no " << charset << "\n";
        std::exit(1);
    }
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[8] = {};
    char* ip = in;
    char* op = reinterpret_cast<char*>(out);
    size_t il = 1, ol = sizeof out;
    size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1) || ol != 4) return 0;
    return (unsigned{out[0]} << 24) | (unsigned{out[1]} << 16) | (unsigned{out[2]} << 8) | out[3];
}

struct EncodingRule {
    const char* charset;
    // Returns the glyph name for a code, given the name the glyph list has for the
    // code's Unicode value (empty: none).
    std::string (*rule)(int code, const std::string& listed);
};

std::string WinAnsi(int code, const std::string& listed) {
    if (code < 32) return {};
    switch (code) {
        case 127:
        case 129:
        case 141:
        case 143:
        case 144:
        case 157:
            return "bullet";
    }
    return listed;
}

std::string MacRoman(int code, const std::string& listed) {
    if (code < 32 || code == 127) return {};
    static const int kMath[] = {173, 176, 178, 179, 182, 183, 184, 185,
                                186, 189, 195, 197, 198, 215, 240};
    for (int m : kMath)
        if (code == m) return {};
    if (code == 219) return "currency";
    return listed;
}

std::string Ebcdic(int code, const std::string& listed) {
    if (code < 64 || code == 255) return {};
    if (code == 96) return "minus";
    if (code == 179) return "dotaccent";
    return listed;
}

std::string Quote(const std::string& s) {
    return "\"" + s + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: generate_tables GLYPHLIST_DIR AFM_DIR OUTPUT.cpp\n";
        return 2;
    }
    const std::string glyphDir = argv[1], afmDir = argv[2];
    const std::vector<Pair> byName = ReadGlyphList(glyphDir + "/by-name.txt");
    const std::vector<Pair> byUnicode = ReadGlyphList(glyphDir + "/by-unicode.txt");
    std::map<unsigned, std::string> nameOf;
    for (const Pair& p : byUnicode) nameOf[p.value] = p.name;
    std::map<std::string, unsigned> valueOf;
    for (const Pair& p : byName) valueOf[p.name] = p.value;

    std::ostringstream out;
    out << "// Generated at build time from fonts/data by generate_tables; do not edit.\n"
        << "#include \"fonts/generated_tables.h\"\n\n";
    auto pairs = [&](const char* table, const std::vector<Pair>& list) {
        out << "const PdfGlyphPair " << table << "[" << list.size() << "] = {\n";
        for (const Pair& p : list)
            out << "    {0x" << std::hex << p.value << std::dec << ", " << Quote(p.name) << "},\n";
        out << "};\n";
    };
    pairs("kPdfGlyphsByName", byName);
    pairs("kPdfGlyphsByUnicode", byUnicode);
    out << "const int kPdfGlyphsByNameCount = " << byName.size() << ";\n"
        << "const int kPdfGlyphsByUnicodeCount = " << byUnicode.size() << ";\n\n";

    const EncodingRule rules[3] = {
        {"CP1252", WinAnsi}, {"MACINTOSH", MacRoman}, {"IBM1047", Ebcdic}};
    std::vector<std::string> names[3];
    std::vector<unsigned> codePage[3];
    out << "const char* const kPdfBuiltinGlyphNames[3][256] = {\n";
    for (int e = 0; e < 3; ++e) {
        out << "    {";
        for (int code = 0; code < 256; ++code) {
            unsigned u = ByteToUnicode(rules[e].charset, static_cast<unsigned char>(code));
            codePage[e].push_back(u);
            auto it = nameOf.find(u);
            std::string glyph =
                rules[e].rule(code, it == nameOf.end() || u == 0 ? std::string() : it->second);
            names[e].push_back(glyph);
            out << (glyph.empty() ? "nullptr" : Quote(glyph)) << (code < 255 ? ", " : "");
        }
        out << "},\n";
    }
    out << "};\n\n";
    // Looked up here, once, rather than by every run that makes a document.
    out << "const uint32_t kPdfBuiltinUnicode[3][256] = {\n";
    for (int e = 0; e < 3; ++e) {
        out << "    {";
        for (int code = 0; code < 256; ++code) {
            const std::string& glyph = names[e][static_cast<size_t>(code)];
            unsigned value = 0;
            if (!glyph.empty()) {
                auto it = valueOf.find(glyph);
                if (it == valueOf.end()) {
                    std::cerr << "generate_tables: the glyph list has no " << glyph << "\n";
                    return 1;
                }
                value = it->second;
                // The list gives "mu" both the micro sign and the Greek letter, and
                // its by-name order the letter; the code pages' code for it (181,
                // and 160 in ebcdic) is the micro sign, which fonts draw and measure
                // as a glyph of its own.
                if (glyph == "mu") value = codePage[e][static_cast<size_t>(code)];
            }
            out << "0x" << std::hex << value << std::dec << (code < 255 ? ", " : "");
        }
        out << "},\n";
    }
    out << "};\n\n";

    PdfEncoding winansi;
    for (int code = 0; code < 256; ++code)
        winansi.glyphNames[static_cast<size_t>(code)] =
            names[0][static_cast<size_t>(code)].empty()
                ? nullptr
                : names[0][static_cast<size_t>(code)].c_str();

    static const char* const kCore[14] = {
        "Courier-Bold",      "Courier-BoldOblique", "Courier-Oblique",
        "Courier",           "Helvetica-Bold",      "Helvetica-BoldOblique",
        "Helvetica-Oblique", "Helvetica",           "Symbol",
        "Times-Bold",        "Times-BoldItalic",    "Times-Italic",
        "Times-Roman",       "ZapfDingbats"};
    out << "const PdfCoreFontRow kPdfCoreFontRows[14] = {\n";
    for (const char* font : kCore) {
        const std::string path = afmDir + "/" + font + ".afm";
        tess::platform::CFile file(std::fopen(path.c_str(), "r"));
        PdfFontRecord row;
        if (!file || !AfmParseFile(nullptr, file.get(), &row) || row.name != font) {
            std::cerr << "generate_tables: cannot read " << path << "\n";
            return 1;
        }
        const bool symbolic = row.encodingScheme == "FontSpecific";
        row.encodingIndex = symbolic ? -1 : 0;
        AfmApplyWidths(&row, symbolic ? nullptr : &winansi);
        PdfSetFontFlags(nullptr, &row);
        out << "    {" << Quote(row.name) << ", " << row.encodingIndex << ", 0x" << std::hex
            << row.flags << std::dec << ", " << Quote(row.encodingScheme) << ", " << row.italicAngle
            << ", " << row.fixedPitch << ", {" << row.fontBBox[0] << ", " << row.fontBBox[1] << ", "
            << row.fontBBox[2] << ", " << row.fontBBox[3] << "}, " << row.underlinePosition << ", "
            << row.underlineThickness << ", " << row.capHeight << ", " << row.xHeight << ", "
            << row.ascent << ", " << row.descent << ", " << row.stemV << ", " << row.stemH
            << ",\n     {";
        for (int code = 0; code < 256; ++code)
            out << row.widths[static_cast<size_t>(code)] << (code < 255 ? ", " : "");
        out << "}},\n";
    }
    out << "};\n";

    std::ofstream file(argv[3]);
    file << out.str();
    return file.good() ? 0 : 1;
}
