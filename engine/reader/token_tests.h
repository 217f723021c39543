#pragma once
// Byte-level tests over the raw text of an object, used while walking the text
// for the objects it refers to. They never read the file.
#include <cstddef>
#include <cstdint>
#include <string_view>

// Sets *flag to 1 when it is 0, `enabled` is non-zero and the text at `pos` is
// "/Parent" (a whole name, letter case ignored) or "/B" followed by white space.
void ConvScanParentKey(std::string_view text, size_t pos, int* flag, int enabled);
// 1 when the text at `pos` begins "endobj" (letter case ignored).
int ConvScanIsEndobj(std::string_view text, size_t pos);

// The numbers pending while a text is fed to ConvScanReference; the caller resets
// both to -1 after each reference found.
struct ConvReferenceScan {
    int64_t number = -1;
    int64_t generation = -1;
    // Where the pending numbers' digits start, so that a reference found can be
    // rewritten in place.
    size_t numberAt = 0;
    size_t generationAt = 0;
};
// Fed one position at a time: 1 at an "R" that ends "N G R" (N above 0, G of 0
// or more, white space before the R, no letter or digit after it), with the
// numbers in `scan`. A digit after white space or a delimiter starts a number.
int ConvScanReference(std::string_view text, size_t pos, ConvReferenceScan* scan);
