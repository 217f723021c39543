#pragma once
// The resource configuration file: where the font layer finds the AFM, PFM and
// font program files and the encoding files of fonts that are not built in.
//
// The file is named by the environment variable " " (a single blank), else it is
// the file " " in the working folder. After a preamble that ends with the first
// line beginning with ".", a line "/dir" sets the folder of the entries that
// follow (the leading "/" is dropped, so "//usr/share/fonts" is an absolute
// folder), any other line names a category, whose entries "key=value" follow up
// to a line beginning with ".". "key==value" takes the value as it is. "%" starts
// a comment ("\%" is a percent sign), and a line ending in "\" goes on on the next
// one. Only a regular file is read: a device or a folder counts as no file.
#include <cstddef>
#include <cstdio>
#include <string>

struct PdfDocument;

// The four categories; entries of any other category are dropped.
inline constexpr const char* kPdfResourceAfm = "FontAFM";
inline constexpr const char* kPdfResourcePfm = "FontPFM";
inline constexpr const char* kPdfResourceOutline = "FontOutline";
inline constexpr const char* kPdfResourceEncoding = "Encoding";

// The value of `key` in `category`, or null. With `load` set, the file is read
// (once per document) when the key is not in the list yet.
const char* PdfLookupResource(PdfDocument* document, const char* category, const char* key,
                              int load);
// Adds one entry; `prefix` is a "/dir" line of the file, or null.
void PdfAddResource(PdfDocument* document, const char* category, const char* key, const char* value,
                    const char* prefix);
// Reads the file into the list, once: a file that is missing is not tried again.
void PdfLoadResourceFile(PdfDocument* document);
// Physical lines hold at most this many bytes with their line end.
inline constexpr size_t kPdfMaxResourceLine = 1024;

// Where the logical lines of a file came from, kept by the caller across reads.
struct PdfResourceLines {
    int physical = 0;  // physical lines read so far
    int start = 0;     // the physical line the last logical line began on
    int tooLong = 0;   // a line passed over in the last read for its length; 0: none
};

// The next logical line (comments cut, continued lines joined, empty lines
// skipped) from physical lines of at most 1024 bytes; false at the end of the file.
// A longer physical line is passed over (reported); `lines`, when given, counts
// the lines and says which was passed over.
bool PdfReadResourceLine(PdfDocument* document, std::FILE* file, std::string& line,
                         PdfResourceLines* lines = nullptr);
// Cuts the text at its first "%" not preceded by a backslash, makes each "\%"
// before it a plain "%", and trims trailing blanks, tabs, CR and LF.
void PdfStripComment(std::string& text);

// Loads an encoding file into the first free encoding slot under `name`: the slot,
// or -3 when the file cannot be read, is malformed or no slot is free.
int PdfLoadEncodingFile(PdfDocument* document, const char* path, const char* name);
