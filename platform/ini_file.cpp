#include "platform/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "common/read_int.h"
#include "platform/files.h"
#include "platform/new_output_file.h"
#include "platform/paths.h"

namespace tess::platform {

namespace {

struct Line {
    std::string_view content;  // without its line end
    std::string_view ending;   // "\r\n", "\n" or empty for a last line without one
};

std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) {
            lines.push_back({text.substr(pos), {}});
            break;
        }
        size_t end = nl;
        if (end > pos && text[end - 1] == '\r') --end;
        lines.push_back({text.substr(pos, end - pos), text.substr(end, nl + 1 - end)});
        pos = nl + 1;
    }
    return lines;
}

std::string_view TrimBlanks(std::string_view s) {
    size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    size_t last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The section named by a "[name]" line, or nullopt for any other line.
std::optional<std::string_view> SectionName(std::string_view content) {
    std::string_view t = TrimBlanks(content);
    if (t.empty() || t.front() != '[') return std::nullopt;
    size_t close = t.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return TrimBlanks(t.substr(1, close - 1));
}

// Where a key sits in the file's lines: its line, and the last line of the first
// block of the section (to append a new key after).
struct KeySearch {
    std::optional<size_t> key_line;
    std::optional<size_t> section_end;  // last non-blank line of the first block
    std::string_view value;
};

KeySearch FindKey(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
    KeySearch found;
    bool inside = false;
    bool first_block_done = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (auto name = SectionName(lines[i].content)) {
            if (inside) first_block_done = true;
            inside = SameIgnoringCase(*name, section);
            if (inside && !first_block_done) found.section_end = i;
            continue;
        }
        if (!inside) continue;
        if (!first_block_done && !TrimBlanks(lines[i].content).empty()) found.section_end = i;
        if (found.key_line) continue;
        size_t eq = lines[i].content.find('=');
        if (eq == std::string_view::npos) continue;
        if (SameIgnoringCase(TrimBlanks(lines[i].content.substr(0, eq)), key)) {
            found.key_line = i;
            found.value = lines[i].content.substr(eq + 1);
        }
    }
    return found;
}

std::optional<std::string> ReadValue(const std::string& file, std::string_view section,
                                     std::string_view key) {
    std::optional<std::string> text = ReadWholeFile(file);
    if (!text) return std::nullopt;
    std::vector<Line> lines = SplitLines(*text);
    KeySearch found = FindKey(lines, section, key);
    if (!found.key_line) return std::nullopt;
    return std::string(found.value);
}

bool HoldsLineBreak(std::string_view s) {
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Writes `bytes` to a new file beside `file` and renames it into place. The new
// file is on the disk before the rename, and the rename before the call returns:
// after a crash the settings are the old ones or the new ones, never an empty file.
bool ReplaceFile(const std::string& file, const std::string& bytes) {
    std::string pattern = file + ".XXXXXX";
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);  // mode 0600
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, 0600) == 0 &&
              WriteToDescriptor(fd, bytes.data(), bytes.size()) == bytes.size() && ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(pattern.c_str(), file.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(pattern.c_str());
        return false;
    }
    SyncFolder(FolderOf(file));
    return true;
}

}  // namespace

std::string CutAtCharacter(std::string_view text, size_t limit) {
    if (text.size() <= limit) return std::string(text);
    size_t cut = limit;
    // Back off over continuation bytes so the cut falls before a lead byte.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut));
}

int IniReadInt(const std::string& file, std::string_view section, std::string_view key,
               int default_value) {
    std::optional<std::string> value = ReadValue(file, section, key);
    if (!value || value->empty()) return default_value;
    return common::ReadLeadingInt(*value);
}

std::string IniReadText(const std::string& file, std::string_view section, std::string_view key,
                        std::string_view default_value) {
    std::optional<std::string> value = ReadValue(file, section, key);
    return CutAtCharacter(value ? std::string_view(*value) : default_value, kIniTextLimit);
}

bool IniWriteText(const std::string& file, std::string_view section, std::string_view key,
                  std::string_view value) {
    std::string_view plain_key = TrimBlanks(key);
    if (HoldsLineBreak(value) || HoldsLineBreak(key) || HoldsLineBreak(section) ||
        plain_key.empty() || plain_key != key || key.find('=') != std::string_view::npos ||
        key.front() == '[' || section.find(']') != std::string_view::npos)
        return false;

    // A file that exists but cannot be read must not be replaced by one key.
    std::string old;
    if (PathExists(file)) {
        std::optional<std::string> text = ReadWholeFile(file);
        if (!text) return false;
        old = std::move(*text);
    }
    std::vector<Line> lines = SplitLines(old);
    std::string_view eol = "\n";
    if (!lines.empty() && !lines.front().ending.empty()) eol = lines.front().ending;
    std::string entry = std::string(key) + "=" + std::string(value);

    KeySearch found = FindKey(lines, section, key);
    std::string out;
    out.reserve(old.size() + entry.size() + section.size() + 8);
    auto append_line = [&](size_t i) {
        out.append(lines[i].content);
        out.append(lines[i].ending);
    };
    // A line that gets a new line after it needs an end of its own.
    auto end_line = [&](size_t i) {
        if (lines[i].ending.empty()) out.append(eol);
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        if (found.key_line && *found.key_line == i) {
            out.append(entry);
            out.append(lines[i].ending);
            continue;
        }
        append_line(i);
        if (!found.key_line && found.section_end && *found.section_end == i) {
            end_line(i);
            out.append(entry);
            out.append(eol);
        }
    }
    if (!found.section_end) {
        if (!lines.empty()) end_line(lines.size() - 1);
        out.append("[").append(section).append("]").append(eol);
        out.append(entry).append(eol);
    }
    return ReplaceFile(file, out);
}

bool IniWriteInt(const std::string& file, std::string_view section, std::string_view key,
                 int value) {
    return IniWriteText(file, section, key, std::to_string(value));
}

}  // namespace tess::platform
