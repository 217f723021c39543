#pragma once
// PDF string values of an existing file: literal strings with their escapes and
// nested parentheses, and hexadecimal strings with white space between digits.
#include <cstddef>
#include <string>
#include <string_view>

// 1-9 for "1"-"9", 10-15 for "A"-"F" and "a"-"f", 0 for anything else.
int PdfHexDigitValue(int byte);
// Value of a run of octal digits.
int PdfOctalDigitValue(const char* text);
// Unescapes the bytes of a literal string (without its outer parentheses) in
// place and updates the length.
void PdfUnescapeString(char* buffer, size_t* length);

namespace tess::engine {

// The bytes of a string value "(...)" or "<...>"; false for anything else.
bool PdfDecodeString(std::string_view value, std::string* bytes);

}  // namespace tess::engine
