#pragma once
// Type1 font programs from PFB and PFA files, for embedding: the three parts of
// the program (clear text, binary, trailer) as a /FontFile stream wants them.
#include <cstdint>
#include <string>

#include "engine/font_table.h"

struct PdfDocument;

namespace tess::engine {

// Reads and checks a whole PFB (first byte 0x80) or PFA file. False, with `error`
// saying why, for a file that cannot be read or is neither; nothing is written.
bool PdfReadType1Program(const std::string& path, PdfType1Program& program, std::string& error);

// Writes the program as the font file stream `objectNumber`, with its four length
// objects, encrypted in an encrypted document.
void PdfWriteType1FontFile(PdfDocument* document, const PdfType1Program& program,
                           int32_t objectNumber);

}  // namespace tess::engine
