#pragma once
// Profile-style INI files: one value per key inside "[section]" blocks, read and
// written key by key, as the dialog program keeps its settings.
//
// - Section names and keys are matched without regard to ASCII case; blanks
//   around a key are not part of it. The first of duplicate keys wins, and a
//   write replaces that entry whatever its spelling.
// - A value is every byte after the first '=' of its line: what was written is
//   read back exactly, leading and trailing blanks included.
// - Lines ending in CR LF and in LF are both read; a write keeps every other line
//   byte for byte and ends new lines the way the file's first line ends.
// - Writes go to a temporary file in the same folder (mode 0600: the file may
//   hold passwords) that is renamed over the old one, so a failed write leaves
//   the previous file whole.
#include <cstddef>
#include <string>
#include <string_view>

namespace tess::platform {

// Texts come back cut to at most this many bytes, never inside a UTF-8 character.
inline constexpr size_t kIniTextLimit = 255;

// The value of `key`, or `default_value` when the file, the section or the key
// is missing or the value is empty. A value that does not begin with a decimal
// number reads as 0; numbers beyond the 32-bit range saturate.
int IniReadInt(const std::string& file, std::string_view section, std::string_view key,
               int default_value);

// The text of `key` cut to kIniTextLimit bytes, or `default_value` when the
// file, the section or the key is missing.
std::string IniReadText(const std::string& file, std::string_view section, std::string_view key,
                        std::string_view default_value);

// Stores `value` under `key`, creating the file and the section when needed.
// False, with the file unchanged, when the value holds CR, LF or NUL, the key is
// not a plain key, or the file cannot be written.
bool IniWriteText(const std::string& file, std::string_view section, std::string_view key,
                  std::string_view value);

// Stores the decimal text of `value` ("%d").
bool IniWriteInt(const std::string& file, std::string_view section, std::string_view key,
                 int value);

// `text` cut to at most `limit` bytes without splitting a UTF-8 character.
std::string CutAtCharacter(std::string_view text, size_t limit);

}  // namespace tess::platform
