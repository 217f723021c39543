// The resource configuration file and the list it fills.
#include "fonts/resource_file.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/document.h"
#include "fonts/font_file_bytes.h"

using namespace tess::engine;

namespace {

bool IsKnownCategory(const char* name) {
    for (const char* known :
         {kPdfResourceAfm, kPdfResourcePfm, kPdfResourceOutline, kPdfResourceEncoding})
        if (std::strcmp(name, known) == 0) return true;
    return false;
}

// A physical line longer than kPdfMaxResourceLine is passed over whole rather
// than cut, so that no piece of it is read as a line (or a path) of its own; a
// longer value is written over continued lines.
constexpr size_t kMaxPhysicalLine = kPdfMaxResourceLine;

// One physical line with its line end; false at the end of the file. A line
// beyond the bound comes back empty, with `tooLong` set.
bool ReadPhysicalLine(std::FILE* file, std::string& line, bool* tooLong = nullptr) {
    line.clear();
    if (tooLong != nullptr) *tooLong = false;
    int c = EOF;
    while ((c = std::getc(file)) != EOF) {
        if (line.size() == kMaxPhysicalLine) {
            // The rest of the line is read and dropped with it.
            while (c != EOF && c != '\n') c = std::getc(file);
            line.assign(1, '\n');
            if (tooLong != nullptr) *tooLong = true;
            return true;
        }
        line += static_cast<char>(c);
        if (c == '\n') break;
    }
    return !line.empty();
}

// The next physical line, stripped; an over-long one is reported and read as empty.
bool ReadStrippedLine(PdfDocument* document, std::FILE* file, std::string& line,
                      PdfResourceLines& lines) {
    bool tooLong = false;
    if (!ReadPhysicalLine(file, line, &tooLong)) return false;
    ++lines.physical;
    if (tooLong && lines.tooLong == 0) lines.tooLong = lines.physical;
    if (tooLong && PdfIsValid(document))
        PdfErrorHook(document, kPdfErrFile, "line longer than %d bytes passed over",
                     static_cast<int>(kMaxPhysicalLine));
    PdfStripComment(line);
    return true;
}

const char* Find(const PdfResourceConfig& config, const char* category, const char* key) {
    for (const PdfResourceCategory& c : config.categories) {
        if (c.name != category) continue;
        for (const PdfResourceEntry& e : c.entries)
            if (e.key == key) return e.value.c_str();
    }
    return nullptr;
}

// The file named by the environment variable " ", else the file " ".
std::string ResourceFileName() {
    const char* named = std::getenv(" ");
    return named != nullptr && *named != '\0' ? named : " ";
}

// The entry separator: the first "=" that is neither the first byte nor escaped.
size_t Separator(const std::string& line) {
    for (size_t i = 1; i < line.size(); ++i)
        if (line[i] == '=' && line[i - 1] != '\\') return i;
    return std::string::npos;
}

}  // namespace

void PdfStripComment(std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        if (i == 0 || text[i - 1] != '\\') {
            text.resize(i);
            break;
        }
        // "\%" is a percent sign of the value (a path may hold one): the escape goes.
        text.erase(i - 1, 1);
        --i;
    }
    while (!text.empty() && std::strchr(" \t\r\n", text.back()) != nullptr) text.pop_back();
}

bool PdfReadResourceLine(PdfDocument* document, std::FILE* file, std::string& line,
                         PdfResourceLines* lines) {
    PdfResourceLines own;
    PdfResourceLines& at = lines != nullptr ? *lines : own;
    at.tooLong = 0;
    line.clear();
    std::string physical;
    while (ReadStrippedLine(document, file, physical, at)) {
        if (physical.empty()) continue;
        at.start = at.physical;
        line = std::move(physical);
        while (!line.empty() && line.back() == '\\') {
            line.pop_back();
            if (!ReadStrippedLine(document, file, physical, at) || physical.empty()) break;
            line += physical;
        }
        return true;
    }
    return false;
}

void PdfAddResource(PdfDocument* document, const char* category, const char* key, const char* value,
                    const char* prefix) {
    if (!PdfIsValid(document) || category == nullptr || key == nullptr || value == nullptr) return;
    if (!IsKnownCategory(category)) return;
    std::string path;
    if (prefix != nullptr && *prefix != '\0') {
        std::string_view folder = prefix;
        if (folder.starts_with('/')) folder.remove_prefix(1);
        if (folder.starts_with("./")) folder.remove_prefix(2);
        path.append(folder).append("/").append(value);
    } else {
        std::string_view v = value;
        if (v.starts_with("./")) v.remove_prefix(2);
        path = v;
    }
    auto& categories = document->resourceConfig.categories;
    PdfResourceCategory* c = nullptr;
    for (PdfResourceCategory& existing : categories)
        if (existing.name == category) c = &existing;
    if (c == nullptr) c = &categories.emplace_back(PdfResourceCategory{category, {}});
    c->entries.push_back({key, std::move(path)});
}

void PdfLoadResourceFile(PdfDocument* document) {
    if (!PdfIsValid(document) || document->resourceConfig.loaded) return;
    document->resourceConfig.loaded = true;
    const std::string name = ResourceFileName();
    tess::platform::CFile file = PdfOpenRegularFile(name.c_str());
    if (!file) {
        if (document->fontWarning)
            PdfErrorHook(document, kPdfErrFile, "resource file %s cannot be opened", name.c_str());
        return;
    }
    // The preamble runs up to and including the first line that begins with ".".
    std::string line;
    while (ReadPhysicalLine(file.get(), line))
        if (line.starts_with('.')) break;

    std::string prefix;  // the last "/dir" line; empty: none
    while (PdfReadResourceLine(document, file.get(), line)) {
        if (line.starts_with('/')) {
            prefix = line;
            continue;
        }
        const std::string category = line;
        // The file may end inside a block: what was read stays.
        while (PdfReadResourceLine(document, file.get(), line) && !line.starts_with('.')) {
            const size_t eq = Separator(line);
            if (eq == std::string::npos) continue;
            const std::string key = line.substr(0, eq);
            const std::string value = line.substr(eq + 1);
            if (value.starts_with('=')) {
                // "key==value": the value as it stands, with no folder.
                PdfAddResource(document, category.c_str(), key.c_str(), value.c_str() + 1, nullptr);
            } else {
                PdfAddResource(document, category.c_str(), key.c_str(), value.c_str(),
                               prefix.c_str());
            }
        }
    }
}

const char* PdfLookupResource(PdfDocument* document, const char* category, const char* key,
                              int load) {
    if (!PdfIsValid(document) || category == nullptr || key == nullptr) return nullptr;
    PdfResourceConfig& config = document->resourceConfig;
    if (const char* value = Find(config, category, key)) return value;
    if (!load) return nullptr;
    if (!config.loaded) {
        PdfLoadResourceFile(document);
        if (const char* value = Find(config, category, key)) return value;
    }
    if (document->fontWarning) PdfErrorHook(document, kPdfErrState, "%s %s", category, key);
    return nullptr;
}
