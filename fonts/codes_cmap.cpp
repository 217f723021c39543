// CMap programs (the text of a CMap stream), and the CMap of a Type0 font over
// one-byte codes: each code of a simple font's encoding to the CID of the glyph it
// shows.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/document.h"
#include "fonts/font_layer.h"

using namespace tess::engine;

namespace {

// A text of the font for a PostScript string in the CMap program: printable ASCII
// but for the string's delimiters and escape.
std::string PostScriptText(const std::string& text) {
    std::string out;
    for (const char c : text)
        if (c > ' ' && c < 127 && c != '(' && c != ')' && c != '\\') out.push_back(c);
    return out;
}

std::string Hex2(unsigned v) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {'<', kDigits[(v >> 4) & 0xF], kDigits[v & 0xF], '>'};
}

// The CMap program: one-byte codes, each code with a glyph to its CID.
std::string CodesCMap(const std::string& cmapName, const std::string& registry,
                      const std::string& ordering, int supplement,
                      const std::array<uint16_t, 256>& cids) {
    std::vector<std::string> entries;
    for (unsigned c = 0; c < 256; ++c)
        if (cids[c] != 0) entries.push_back(Hex2(c) + " " + std::to_string(cids[c]));
    return PdfCMapProgram(PostScriptText(registry), PostScriptText(ordering), supplement, cmapName,
                          1, "<00> <FF>", "cidchar", entries);
}

}  // namespace

namespace tess::engine {

std::string PdfCMapProgram(const std::string& registry, const std::string& ordering, int supplement,
                           const std::string& cmapName, int cmapType, const std::string& codeSpace,
                           const char* kind, const std::vector<std::string>& entries) {
    std::string text =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (" +
        registry + ") /Ordering (" + ordering + ") /Supplement " + std::to_string(supplement) +
        " >> def\n/CMapName /" + cmapName + " def\n/CMapType " + std::to_string(cmapType) +
        " def\n1 begincodespacerange\n" + codeSpace + "\nendcodespacerange\n";
    // A CMap block holds at most 100 entries.
    for (size_t start = 0; start < entries.size(); start += 100) {
        const size_t end = std::min(entries.size(), start + 100);
        text += std::to_string(end - start) + " begin" + kind + "\n";
        for (size_t i = start; i < end; ++i) text += entries[i] + "\n";
        text += std::string("end") + kind + "\n";
    }
    return text + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

void PdfWriteCodesCMap(PdfDocument* document, int32_t cmap, const std::string& cmapName,
                       const std::string& registry, const std::string& ordering, int supplement,
                       const std::array<uint16_t, 256>& cids) {
    // The CMap's collection is the font's, as an object of its own so that its
    // strings are encrypted with the rest in an encrypted document.
    const int32_t cmapInfo = PdfAllocObjectNumber(document);
    PdfBeginObject(document, cmapInfo);
    PdfWriteString(document, " <</Registry ");
    PdfWriteObjectString(document, registry.data(), registry.size());
    PdfWriteString(document, " /Ordering ");
    PdfWriteObjectString(document, ordering.data(), ordering.size());
    PdfPrintf(document, " /Supplement %d >> endobj ", supplement);
    const std::string program = CodesCMap(cmapName, registry, ordering, supplement, cids);
    PdfWriteFontStream(document, cmap,
                       "/Type /CMap /CMapName /" + cmapName + " /CIDSystemInfo " +
                           std::to_string(PdfWrittenNumber(document, cmapInfo)) + " 0 R ",
                       program.data(), program.size());
}

}  // namespace tess::engine
