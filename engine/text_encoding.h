#pragma once
// PDF text strings (outline titles, information values) hold either
// PDFDocEncoding bytes or UTF-16BE behind the FE FF mark. Callers on Linux hold
// UTF-8; this turns it into the bytes a viewer reads back as the same text.
#include <string>
#include <string_view>

// PDFDocEncoding when every character has a code there (tab, LF and CR included),
// otherwise FE FF followed by UTF-16BE (surrogate pairs above U+FFFF). Invalid
// UTF-8 sequences become U+FFFD, so the result is always a valid text string.
// A UTF-16BE result ends in one zero byte, so that its c_str() carries the
// two-byte terminator by which the engine finds the end of such a text.
std::string PdfEncodeTextString(std::string_view utf8);

// The character of a PDFDocEncoding code, or 0 for a code with none (0x9F).
char32_t PdfDocEncodingChar(unsigned char code);
