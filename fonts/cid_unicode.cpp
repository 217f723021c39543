// The CIDs of Unicode characters in the four Adobe character collections, from
// the predefined Unicode CMaps of each collection (UniGB-UCS2-H and the others)
// as Debian's poppler-data installs them. Each table is read once and shared.
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include "fonts/font_file_bytes.h"
#include "fonts/font_layer.h"

using namespace tess::engine;

namespace {

const char* const kCMapFolder = "/usr/share/poppler/cMap/";

// The Unicode CMap of each collection (GB1, CNS1, Japan1, Korea1).
const char* const kUnicodeCMaps[] = {"UniGB-UCS2", "UniCNS-UCS2", "UniJIS-UCS2", "UniKS-UCS2"};

using CidTable = std::unordered_map<uint32_t, uint16_t>;

// A hexadecimal code between angle brackets at `pos`; false for anything else.
bool HexCode(const std::string& line, size_t& pos, uint32_t& value) {
    while (pos < line.size() && line[pos] == ' ') ++pos;
    if (pos >= line.size() || line[pos] != '<') return false;
    value = 0;
    size_t digits = 0;
    for (++pos; pos < line.size() && line[pos] != '>'; ++pos, ++digits) {
        const char c = line[pos];
        const int d = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
        if (d < 0 || digits >= 8) return false;
        value = value * 16 + static_cast<uint32_t>(d);
    }
    if (pos >= line.size()) return false;
    ++pos;
    return true;
}

bool Number(const std::string& line, size_t pos, uint32_t& value) {
    while (pos < line.size() && line[pos] == ' ') ++pos;
    if (pos >= line.size()) return false;
    value = 0;
    for (; pos < line.size() && line[pos] >= '0' && line[pos] <= '9'; ++pos) {
        value = value * 10 + static_cast<uint32_t>(line[pos] - '0');
        if (value > 0xFFFF) return false;
    }
    return true;
}

// Reads the CMap `name` of the folder into `table`, the CMap it uses first (a
// vertical CMap is its horizontal one with a few entries of its own).
void ReadCMap(const std::string& folder, const std::string& name, CidTable& table, int depth) {
    tess::platform::CFile file = PdfOpenRegularFile((folder + name).c_str());
    if (!file || depth > 2) return;
    enum { kNone, kRange, kChar } mode = kNone;
    std::string line;
    int c = 0;
    while (c != EOF) {
        line.clear();
        while ((c = std::getc(file.get())) != EOF && c != '\n' && c != '\r')
            if (line.size() < 256) line.push_back(static_cast<char>(c));
        if (line.find("usecmap") != std::string::npos && line.starts_with('/')) {
            ReadCMap(folder, line.substr(1, line.find(' ') - 1), table, depth + 1);
        } else if (line.find("begincidrange") != std::string::npos) {
            mode = kRange;
        } else if (line.find("begincidchar") != std::string::npos) {
            mode = kChar;
        } else if (line.find("end") != std::string::npos) {
            mode = kNone;
        } else if (mode != kNone) {
            size_t pos = 0;
            uint32_t first = 0, last = 0, cid = 0;
            if (!HexCode(line, pos, first)) continue;
            if (mode == kRange && !HexCode(line, pos, last)) continue;
            if (mode == kChar) last = first;
            if (!Number(line, pos, cid) || last < first || last - first > 0xFFFF) continue;
            for (uint32_t u = first; u <= last && cid + (u - first) <= 0xFFFF; ++u)
                table[u] = static_cast<uint16_t>(cid + (u - first));
        }
    }
}

}  // namespace

uint16_t PdfCidForUnicode(int ordering, bool vertical, uint32_t unicode) {
    if (ordering < 0 || ordering > 3) return 0;
    static std::mutex mutex;
    static std::map<std::pair<int, bool>, CidTable> tables;
    std::lock_guard<std::mutex> lock(mutex);
    const auto key = std::make_pair(ordering, vertical);
    auto it = tables.find(key);
    if (it == tables.end()) {
        CidTable table;
        const std::string folder =
            std::string(kCMapFolder) + "Adobe-" + PdfCidOrderingName(ordering) + "/";
        ReadCMap(folder, std::string(kUnicodeCMaps[ordering]) + (vertical ? "-V" : "-H"), table, 0);
        it = tables.emplace(key, std::move(table)).first;
    }
    const auto found = it->second.find(unicode);
    return found != it->second.end() ? found->second : 0;
}
