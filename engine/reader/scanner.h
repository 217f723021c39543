#pragma once
// Text scanners over PDF object texts held in memory. The reader never builds an
// object tree: it steps through raw text with byte tests. Every position is
// bounded by the text's length; nothing reads past the end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct PdfDocument;

inline constexpr size_t kPdfNoPos = std::string_view::npos;
// Deeper nesting of arrays and dictionaries than this is refused.
inline constexpr int kPdfMaxNesting = 256;
// Longer digit runs are no number at all.
inline constexpr int kPdfMaxDigits = 41;

// Character classes of the scanners.
int PdfIsWhiteSpace(const char* p);  // TAB LF FF CR space
int PdfIsDelimiter(const char* p);   // / < > [ ]

// Text cursor operations; the text ends at its NUL.
// Skips non-digits, reads the digit run (saturated at the int32 range; a run of
// more than 41 digits reads as 0), steps over digits and "."; 0 at the NUL.
int32_t PdfParseInteger(const char** cursor);
void PdfStepCursor(const char** cursor);
void PdfSkipWhiteSpace(const char** cursor);
// Steps to the next white space, delimiter or NUL; returns that byte.
int PdfScanToDelimiter(const char** cursor);
// Finds `key` as a whole name among the entries of the first dictionary of the
// text at the cursor (keys of nested values, strings and comments never match).
// 1 with the cursor on the key, else 0 and the cursor unchanged.
int PdfFindKey(const char** cursor, const char* key);
// Binary-safe search bounded by `length`: 0 with the cursor on `key`, -2 on the
// stop word (tested first), -1 when the length is used up.
int PdfFindKeyBefore(const char* start, size_t length, const char** cursor, const char* key,
                     const char* stop);
// With `text` on an opening "<<" or "[": 1 and `end` just past its matching
// close (strings and comments inside are skipped); 0 when the text ends first.
int PdfFindMatchingClose(const char* text, const char* open, const char* close, const char** end);

// One dictionary entry: the key's first byte, and the value's extent.
struct PdfDictEntry {
    size_t key = kPdfNoPos;
    size_t value = kPdfNoPos;
    size_t valueEnd = kPdfNoPos;
    size_t keyEnd = kPdfNoPos;
};

namespace tess::engine {

bool PdfIsSpaceByte(unsigned char c);     // also NUL, as PDF white space
bool PdfIsPdfDelimiter(unsigned char c);  // ( ) < > [ ] { } / %

// True when `text` holds `word` at `pos` (letter case ignored); false past the end.
bool PdfStartsWithNoCase(std::string_view text, size_t pos, std::string_view word);

// Lexing over a bounded text.
// Skips white space and comments.
size_t PdfSkipBlank(std::string_view text, size_t pos);
// The end of the one value that starts at `pos` (number, name, string, array,
// dictionary, keyword), or kPdfNoPos when it is unterminated or nested too deep.
size_t PdfValueEnd(std::string_view text, size_t pos);
// The end of the value at `pos`, taking "N G R" as one value.
size_t PdfEntryValueEnd(std::string_view text, size_t pos);

// Position of the dictionary of an object text ("N G obj <<"), or of the first
// "<<" when the text is a bare value; kPdfNoPos when there is none.
size_t PdfObjectDictStart(std::string_view text);
// The entry of `key` ("/Count") at depth 1 of the dictionary at `dict`; the key
// matches whole names only, letter case ignored.
bool PdfFindDictEntry(std::string_view text, size_t dict, std::string_view key,
                      PdfDictEntry* entry);
// The end of the dictionary at `dict` (just past its ">>"), or kPdfNoPos.
inline size_t PdfDictEnd(std::string_view text, size_t dict) {
    return PdfValueEnd(text, dict);
}
// The value text of `key` in the object's dictionary; false when absent.
bool PdfDictValue(std::string_view object, std::string_view key, std::string_view* value);

// Every key of the dictionary at `dict` (names with their "/"), in order.
bool PdfDictKeys(std::string_view text, size_t dict, std::vector<std::string_view>* keys);
// Every entry of the dictionary at `dict`, in order, and its end (just past its
// ">>"); false when it holds anything but keys and values or does not close.
bool PdfDictEntries(std::string_view text, size_t dict, std::vector<PdfDictEntry>* entries,
                    size_t* end = nullptr);
// A name's characters, #xx escapes decoded, without the "/".
std::string PdfNameChars(std::string_view name);

// Values.
// "N G R" with N above 0 and G of 0 or more, nothing else.
bool PdfParseReference(std::string_view value, int32_t* number, int32_t* generation);
// A whole integer or real value (sign and fraction), bounded.
bool PdfParseNumber(std::string_view value, double* number);
bool PdfParseWholeInteger(std::string_view value, int64_t* number);
// The elements of an array value "[...]" as value extents (references whole).
bool PdfArrayElements(std::string_view array, std::vector<std::string_view>* elements);

}  // namespace tess::engine
