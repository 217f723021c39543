#include "platform/autostart.h"

#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/files.h"
#include "platform/paths.h"

namespace tess::platform {

namespace {

bool IsAbsoluteFolder(const char* value) {
    return value != nullptr && value[0] == '/';
}

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// Characters that make an Exec argument need quotes.
bool IsReserved(char c) {
    switch (c) {
        case ' ':
        case '\t':
        case '\n':
        case '"':
        case '\'':
        case '\\':
        case '>':
        case '<':
        case '~':
        case '|':
        case '&':
        case ';':
        case '$':
        case '*':
        case '?':
        case '#':
        case '(':
        case ')':
        case '`':
        case '\r':
            return true;
        default:
            return false;
    }
}

bool IsValidUtf8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        int more;
        uint32_t code;
        if (c == 0) return false;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            more = 1;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        if (i + more >= text.size()) return false;
        for (int k = 1; k <= more; ++k) {
            auto d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            code = (code << 6) | (d & 0x3F);
        }
        static const uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        if (code < kMinimum[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += more + 1;
    }
    return true;
}

// The escapes of a string value, applied after the quoting of the argument.
std::string EscapeStringValue(const std::string& value) {
    std::string out;
    for (char c : value) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

std::string AutostartEntryPath(const char* xdg_config_home, const char* home) {
    std::string base;
    if (IsAbsoluteFolder(xdg_config_home)) {
        base = WithSlash(xdg_config_home);
    } else if (IsAbsoluteFolder(home)) {
        base = WithSlash(home) + ".config/";
    } else {
        return {};
    }
    return base + "autostart/tessaline.desktop";
}

std::string AutostartEntryPath() {
    return AutostartEntryPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

std::string QuoteExecArgument(const std::string& argument) {
    bool quote = argument.empty();
    for (char c : argument) quote = quote || IsReserved(c);
    std::string out;
    if (quote) out += '"';
    for (char c : argument) {
        if (c == '%') {
            out += "%%";
            continue;
        }
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
        out += c;
    }
    if (quote) out += '"';
    return out;
}

std::string AutostartEntryText(const std::string& program_path) {
    if (program_path.empty() || !IsValidUtf8(program_path)) return {};
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Version=1.5\n"
           "Name=Tessaline Converter\n"
           "Exec=" +
           EscapeStringValue(QuoteExecArgument(program_path)) + "\n";
}

bool WriteAutostartEntry(const std::string& entry_path, const std::string& program_path) {
    std::string text = AutostartEntryText(program_path);
    if (text.empty() || entry_path.empty() || !CreateParentFolders(entry_path)) return false;
    std::string temp = entry_path + ".new";
    OutputFile file;
    if (!file.Open(temp)) return false;
    bool ok = file.Write(text.data(), text.size());
    ok = file.Close() && ok;
    if (!ok || std::rename(temp.c_str(), entry_path.c_str()) != 0) {
        RemoveFile(temp);
        return false;
    }
    return true;
}

bool RemoveAutostartEntry(const std::string& entry_path) {
    if (entry_path.empty()) return false;
    return unlink(entry_path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace tess::platform
