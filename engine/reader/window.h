#pragma once
// Read windows over the input of an existing file, the scanners that step
// through them (refilling from the document's read callback), and the loading
// and copying of single old objects.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct PdfDocument;

inline constexpr size_t kPdfWindowFill = 0x50000;
// No object text the reader keeps is larger than this.
inline constexpr size_t kPdfMaxObjectText = 64u << 20;

struct PdfReadWindow {
    std::vector<char> bytes;  // its size is the capacity of one fill
    size_t length = 0;        // valid bytes of the current fill
    size_t cursor = 0;
    int64_t start = 0;  // file offset of bytes[0]
    bool end = false;   // the input is exhausted: the scanners read NUL from here
};

// Input callbacks over the document's file.
int64_t PdfFileReadCallback(PdfDocument* document, void* bytes, size_t count);
int PdfFileSeekCallback(PdfDocument* document, int64_t offset);
int64_t PdfFileTellCallback(PdfDocument* document);

// Window scanners. Each one stops at the end of the input.
void PdfAdvanceCursor(PdfDocument* document, PdfReadWindow& window);
int PdfSkipWhiteSpaceRefill(PdfDocument* document, PdfReadWindow& window);
int PdfScanToDelimiterRefill(PdfDocument* document, PdfReadWindow& window);
void PdfScanToChar(PdfDocument* document, PdfReadWindow& window, int c);
int PdfScanToEither(PdfDocument* document, PdfReadWindow& window, int a, int b);
// Skips non-digits and reads the digit run, whole even when it crosses a refill.
// The value saturates at the int32 range; -1 when no digit comes before the end
// of the input or the run is longer than 41 digits. Steps over "." and digits.
int64_t PdfScanInteger(PdfDocument* document, PdfReadWindow& window);
// A digit run of a subsection count: up to 10 digits is one number; a longer run
// is a count run into a 10-digit offset, and the cursor goes back to the offset.
int64_t PdfScanXrefCount(PdfDocument* document, PdfReadWindow& window);

// Object windows.
int PdfSeekObject(PdfDocument* document, PdfReadWindow& window, int32_t number);
// Fills up to `wanted` bytes at the object's offset (the file start for number 0).
int PdfLoadObjectWindow(PdfDocument* document, PdfReadWindow& window, size_t wanted,
                        int32_t number);
// Copies the text from the cursor to its "endobj" inclusive (or to the end of the
// window when "endobj" is missing); the cursor stays.
void PdfCopyObjectText(PdfDocument* document, const PdfReadWindow& window, std::string* slot);

// The value of `key` in the dictionary `text`: a dictionary or array as it
// stands, or the whole text of the object a reference names. 0 when absent.
int PdfGetDictValue(PdfDocument* document, std::string_view text, std::string* value,
                    std::string_view key);

namespace tess::engine {

// Positions the window at `offset` and fills it; false when the seek fails.
bool PdfWindowSeek(PdfDocument* document, PdfReadWindow& window, int64_t offset);
// The byte at the cursor, refilling when the fill is used up; 0 at the end of input.
int PdfWindowByte(PdfDocument* document, PdfReadWindow& window);
inline int64_t PdfWindowPosition(const PdfReadWindow& window) {
    return window.start + static_cast<int64_t>(window.cursor);
}

// Skips white space, then reads a run of at most `maxDigits` digits; false when
// no digit stands there or the run is longer.
bool PdfScanDigits(PdfDocument* document, PdfReadWindow& window, size_t maxDigits, int64_t* value);
// True when the input at the cursor begins with `word` (letter case ignored);
// the cursor does not move.
bool PdfWindowStartsWith(PdfDocument* document, PdfReadWindow& window, std::string_view word);

// The whole text of old object `number`, from "N G obj" to "endobj". Fails for
// number 0, a number without an offset, a free entry, an offset past the end, a
// text that does not begin "N G obj" with its own number and generation, or one
// larger than the reader keeps.
bool PdfLoadObjectText(PdfDocument* document, int32_t number, std::string* text);

// The value after "obj" of an object text.
std::string_view PdfObjectBody(std::string_view objectText);

}  // namespace tess::engine
