#pragma once
// The Conversion API: image files become pages of a PDF through integer document
// handles (1 to 1023; 0 means failure). Plain functions, integer results, nothing
// thrown. Texts are NUL-terminated UTF-8. The API is used by one thread at a time.
#include <array>
#include <cstdint>

// Parameter codes of ConvSetParam.
enum : int {
    CONV_IMAGE_PAGE_RANGE = 101,
    CONV_IMAGE_BOX = 104,
    CONV_ENCRYPTION = 105,
    CONV_TEXT_FONT = 106,
    CONV_RESERVED_107 = 107,
    CONV_TEXT_STYLE = 108,
    CONV_PAGE = 109,
    CONV_BOOKMARK = 110,
    CONV_PRODUCER = 111,
    CONV_IGNORE_IMAGE_MASK = 112,
    // A closed 50 x 50 point comment note on the open page: a = x, b = distance of its
    // top from the page top (each 10 or more, and at most the page size less 10),
    // s = title, t = contents. Answers 0.
    CONV_ADD_NOTE = 113,
    CONV_VIEWER_OPTIONS = 121,
    CONV_PAGE_ROTATION = 122,
    CONV_COMPRESSION = 123,
    CONV_CLEAR_COMPRESSION = 124,
    CONV_PDF_VERSION = 125,
    CONV_DESKEW = 126,
    CONV_RESERVED_127 = 127,
    CONV_JPEG_QUALITY = 128,
    CONV_STAMP_PAGE_RANGE = 131,
    // Split source only: a = mode (1 by pages; 2 and 3 are kept but split nothing),
    // b = kind (1 one page per file, 2 by the page list s), t = the output-name
    // prefix (default: the source path less its ".xxx"). Outputs are the prefix and
    // a number, "%d.pdf" padded to the digits of the source's page count.
    CONV_SPLIT_MODE = 170,
    // Split source and merge target: a = a ConvProgressProc (non-zero), b = its user
    // data, s = a number as decimal text (kept).
    CONV_PROGRESS_CALLBACK = 171,
    // Split source and merge target: s = the log file records are appended to.
    CONV_LOG_FILE = 172,
    // Split source and merge target: a = address of the caller's int; 1 or 2 there
    // stops the work before the next page (split) or input (merge).
    CONV_CANCEL_FLAG = 174,
    // Merge target: s = a source path and t = its page list (null or "": every page)
    // adds an input and answers the input count; s null or "" with a = n removes
    // input n (from 1) and answers 1.
    CONV_MERGE_INPUT = 175,
    // Split source and merge target: s, t = two source passwords (32 characters
    // each), kept; encrypted sources are refused all the same.
    CONV_SOURCE_PASSWORDS = 176,
};

// The progress callback of code 171. A split calls it every tenth page with
// (data, -1, percent done, null, null); a merge before each input with (data,
// input count, input number from 1, source path, output path).
using ConvProgressProc = void (*)(intptr_t data, int count, int value, const char* source,
                                  const char* output);

// Page lists of split (code 170) and merge (code 175): "1,3,5-8" pages and ranges
// ("5-" or "5-0": to the last page), ";" starts the next output of a split, "per 3"
// three pages to each output; pages beyond the file are skipped. A range whose
// start is above its end ("5-3") is an error of the list: the split or merge is
// refused with nothing written (ConvCloseDocument answers 0) and the log names it
// "Parameter error.".

// Query codes of ConvGetInfo.
enum : int {
    CONV_INFO_PAGE_COUNT = 201,
    CONV_INFO_IMAGE_SIZE = 202,
    CONV_INFO_IMAGE_HEIGHT = 203,
    CONV_INFO_XDPI = 204,
    CONV_INFO_YDPI = 205,
    CONV_INFO_TOTAL_PAGES = 206,
    CONV_INFO_PAGE_SIZE = 209,
    CONV_INFO_COMPRESSION = 210,
    CONV_INFO_BITS_PER_PIXEL = 211,
    CONV_INFO_DESKEW = 212,
    CONV_INFO_FLAG_127 = 213,
    CONV_INFO_JPEG_QUALITY = 214,
    CONV_INFO_IMAGE_PAGE_RANGE = 215,
    CONV_INFO_TEXT_WIDTH = 250,
    CONV_INFO_TEXT_HEIGHT = 251,
};

// Compression classes of CONV_COMPRESSION and CONV_INFO_COMPRESSION.
enum ConvCompressionClass : int {
    CONV_CLASS_BLACK_WHITE = 1,
    CONV_CLASS_GREY = 2,
    CONV_CLASS_COLOUR = 3,
};

// Format ids of ConvDetectImageFormat.
enum ConvImageFormat : int {
    CONV_FORMAT_UNKNOWN = -1,
    CONV_FORMAT_BMP = 1,
    CONV_FORMAT_GIF = 2,
    CONV_FORMAT_JPEG = 3,
    CONV_FORMAT_PNG = 4,
    CONV_FORMAT_ICO = 5,
    CONV_FORMAT_TIFF = 6,
    CONV_FORMAT_TGA = 7,
    CONV_FORMAT_PCX = 8,
    CONV_FORMAT_WBMP = 9,
    CONV_FORMAT_WMF = 10,
    CONV_FORMAT_JP2 = 11,
    CONV_FORMAT_JPC = 12,
    CONV_FORMAT_PGX = 13,
    CONV_FORMAT_PNM = 14,
    CONV_FORMAT_RAS = 15,
    CONV_FORMAT_MNG = 17,
    CONV_FORMAT_SKA = 18,
    CONV_FORMAT_RAW = 19,
    CONV_FORMAT_PSD = 20,
};

// The JPEG quality of re-encoded pages when CONV_JPEG_QUALITY names none, and of
// the pages the image library re-encodes whatever it names; both programs start
// from it too.
inline constexpr int CONV_DEFAULT_JPEG_QUALITY = 75;

// Smallest buffer that CONV_INFO_COMPRESSION writes a method name into.
inline constexpr int CONV_COMPRESSION_NAME_SIZE = 32;
// The compression names CONV_COMPRESSION takes for each class (letter case ignored;
// "jpg" also stands for "jpeg").
inline constexpr std::array<const char*, 4> CONV_BLACK_WHITE_COMPRESSIONS = {"lzw", "zip", "g3",
                                                                             "g4"};
inline constexpr std::array<const char*, 4> CONV_GREY_COLOUR_COMPRESSIONS = {"lzw", "zip",
                                                                             "packbits", "jpeg"};

int ConvCreateDocument(const char* path);
// Opens an existing PDF (1.2 to 1.4, or 1.5 written by this program, with classic
// cross-reference tables) whose new pages are appended as an incremental update
// when the handle is closed; a handle closed without a page leaves the file
// untouched. A handle, or 0 when the file cannot be opened or is refused.
int ConvOpenDocumentForAppend(const char* path);
// Opens an existing PDF to split it when its handle is closed (codes 170 to 176 set
// the split). A handle, or 0 for a missing path or a path in use, -1 when the file
// cannot be opened or read, -2 when it is encrypted, -3 when its version is not
// accepted (PDF 1.1 to 1.6 with a classic cross-reference table).
int ConvOpenSplitSource(const char* path);
// Names the file that a merge writes when its handle is closed; inputs are added
// with code 175. Nothing is written before the close. A handle, or 0 for a missing
// path or a path in use.
int ConvOpenMergeTarget(const char* path);
// 1 when the file was written completely and flushed to the disk (outputs of a
// split and merge: under their names); 0 for an unknown handle or a failed write
// (the handle is released in both cases). A split source is split now: 1 when every
// output was written (a cancel keeps the outputs written so far); 0 when one could
// not be written or named (every output completed stays under its name, which can
// include some after the failed one; ConvGetLastFailure names the output and why),
// or, with nothing written, when the split settings are incomplete or an output
// would replace the source or a file an open document writes, or its page list
// has a range that runs backwards. A merge target is
// merged now: 1 when the output was written; 0 when an input is the output file
// itself or its page list has a range that runs backwards (then nothing is
// written), when no page could be merged or the write failed. A source that
// cannot be merged (missing, unreadable, encrypted: -1, -2, -3) is logged and left
// out, and so is a page that cannot be copied (its input logged as an error). A
// stamping document with stamps but no page to draw them on (none in the file, or
// none in the stamp range) answers 0 and leaves the file untouched, with the
// reason; one where a stamp's position or margins leave it no room on the visible
// page answers 0 too (ConvGetLastFailure names the page), with its other stamps
// drawn; when not one stamp could be drawn on any page, the file is left untouched.
int ConvCloseDocument(int handle);

// a and b are integers, or addresses for the codes that take one.
int ConvSetParam(int handle, int code, intptr_t a, intptr_t b, const char* s, const char* t);

// out1 and out2 are addresses of caller ints (written only when above 1000; codes
// 212-215 skip a null one), or plain integers for codes 210, 250 and 251. Code 210
// writes into s, which must hold CONV_COMPRESSION_NAME_SIZE bytes.
int ConvGetInfo(int handle, int code, intptr_t out1, intptr_t out2, char* s, const char* t);

int ConvSetDocInfo(int handle, const char* title, const char* subject, const char* author,
                   const char* keywords, const char* creator);

// Takes back the pages of a new or appended-to document that came after its first
// `keep` pages (CONV_INFO_TOTAL_PAGES tells how many it has), with their bookmarks
// and every byte written for them since page `keep` ended (an append that keeps
// no page is left as it was when closed); a page still open is ended first. For a
// source that turned out to have changed while its pages were added. 1, or 0 for
// an unknown handle, another kind of document or a `keep` beyond the pages added.
int ConvRemovePagesAfter(int handle, int keep);

// 1 placed, 0 nothing placed, -1 page range outside the image; another negative value
// is the outside plug-in's own failure.
int ConvAddImageFile(int handle, const char* path);

int ConvAddLine(int handle, int x1, int y1, int x2, int y2, int width, int colour);

// Ends the open page without writing it, with its pending bookmark: for a page
// whose image could not be placed. A document appended to that gets no page is
// left as it was when closed. 1, or 0 when no page is open.
int ConvDiscardPage(int handle);

// Draws a UTF-8 text in the text font (code 106) and colour 0x00BBGGRR; line feeds
// start new lines one font size apart. x and y (points from the top-left corner to
// the top of the text) are both -1 or both 0 or more; 0 or -1 keeps the current
// text position. Opens a page when none is open. 0 when refused or when the font
// cannot be found (then nothing is drawn).
int ConvAddText(int handle, int x, int y, const char* text, int colour);

int ConvDetectImageFormat(const char* path);

// Why the last call failed, in a few words for a person: "page 3: LZW data ends
// early", "cannot create: Permission denied", "encrypted with a password". Every
// function of this interface but these readers and ConvFreePlugin clears it when
// it begins and sets it on every failure (a refused handle included); "" when the
// last call succeeded. The answers 0 that are no failure leave none: codes 111,
// 113 and 128 of ConvSetParam (and 131 on a stamping document), a query whose
// value is 0, ConvLoadPlugin with the plug-in loaded already. A page count above 0 may
// come with a reason too, for a file that is not whole: a TIFF file whose pages go
// on past those it can count but cannot be reached (the file cut short inside a
// page directory, a link past its end or back to an earlier page) counts the pages
// it can read and tells why ("page 3: the file ends inside its page directory");
// another format whose header cannot be read counts as one page and tells why.
// Valid until the next call.
const char* ConvGetLastFailure();
// The parts of that reason, for a caller that shows them in its own way (each
// valid until the next call that records or clears a reason):
// the file it is about when that is not the file the call was given ("" then): a
// temporary file written on the way, an output of a split, or the document's own
// file (as it was named to ConvCreateDocument or ConvOpenDocumentForAppend) when
// writing it failed while an image was added;
const char* ConvGetLastFailureFile();
// the page of the call's file it happened on, from 1 (0 for none in particular);
int ConvGetLastFailurePage();
// what went wrong ("" when nothing did);
const char* ConvGetLastFailureCause();
// and who is at fault: CONV_FAILURE_OUTPUT when it is a file the call writes (the
// document's own file, an output of a split or merge, a path an open document
// already writes), CONV_FAILURE_INPUT otherwise (an image, a temporary file
// written on its way, nothing in particular).
enum : int { CONV_FAILURE_INPUT = 0, CONV_FAILURE_OUTPUT = 1 };
int ConvGetLastFailureKind();

// Stamping: an existing PDF whose pages receive stamps. The stamps are drawn, in the
// order added, on every page of the stamp range (CONV_STAMP_PAGE_RANGE: first page
// and count, all pages by default; -1,-1 the even pages, -2,-2 the odd pages, -3,-3
// the last page) when the handle is closed, as an incremental update after the
// file's last byte; a handle closed without stamps leaves the file untouched.
// Returns a handle, or -1 when the file cannot be opened or read, -2 when it is
// encrypted and cannot be opened without a password, -3 when its version is not
// accepted (PDF 1.1 to 1.6 with classic cross-reference tables).
int ConvOpenDocumentForStamp(const char* path);

// Where a stamp goes, on the page as a viewer shows it (its rotation applied): x and
// y are points from the top-left corner to the stamp's top-left corner, or both the
// same anchor, which puts the stamp in a corner, at an edge's centre or in the
// middle, marginX and marginY points from the edges it touches. `rotation` turns the
// stamp counter-clockwise by degrees within its place. A stamp that would reach past
// the visible page is scaled down to lie inside it.
enum : int {
    CONV_ANCHOR_TOP_LEFT = -1,
    CONV_ANCHOR_TOP = -2,
    CONV_ANCHOR_TOP_RIGHT = -3,
    CONV_ANCHOR_RIGHT = -4,
    CONV_ANCHOR_BOTTOM_RIGHT = -5,
    CONV_ANCHOR_BOTTOM = -6,
    CONV_ANCHOR_BOTTOM_LEFT = -7,
    CONV_ANCHOR_LEFT = -8,
    CONV_ANCHOR_CENTRE = -9,
};
// Options of a text stamp.
enum : int { CONV_STAMP_BOLD = 1 };

// Each returns 1 when the stamp was added, 0 when refused (unknown handle, not a
// stamping document, a bad position or size).
// An image stamp: a TIFF (first page), JPEG, GIF or PNG file, width x height points
// (0 x 0: a point per pixel, scaled by scalePercent when above 0). Refused when the
// file cannot be read or is none of those; one that cannot be loaded when the
// stamps are drawn, or is 14400 pixels or more on a side (never drawn), makes
// ConvCloseDocument answer 0 (the other stamps are written).
int ConvAddImageStamp(int handle, const char* path, int x, int y, int marginX, int marginY,
                      int width, int height, int scalePercent, int rotation);
// A text stamp in a standard or installed font (null: Times-Roman) of `size` points
// (0: 16) and colour 0x00BBGGRR, broken at line feeds and, with a boxWidth above 0,
// at the blanks that keep its lines inside that width. Its macros are expanded on
// each page: \p page number, \c page count, \P+n \P-n page number plus or minus n,
// \P3+n the same in 3 digits, \b[0001] and \B[0001] Bates number of the page and of
// the last page counted from the bracketed start in its width, \D date (day first),
// \d date (month first), \t time, \T \A \S title, author, subject, \F \f folder and
// name of the file, \n line feed, \\ backslash. `link`, when given, makes the text a
// link: "#n" to page n of this document, "file.pdf#n" to page n of another PDF, a
// URL (with "://" or "mailto:"), or else a file to open. Refused when the font
// cannot be found or "#n" names no page of the document.
int ConvAddTextStamp(int handle, const char* text, const char* fontName, int size, int colour,
                     int x, int y, int marginX, int marginY, int boxWidth, int rotation,
                     int options, const char* link);
// A line stamp: lengthPercent of the shown page's width (0: the whole width), width
// points thick, in colour 0x00BBGGRR.
int ConvAddLineStamp(int handle, int x, int y, int marginX, int marginY, int lengthPercent,
                     int width, int colour, int rotation);

// Loads the outside conversion plug-in once per run, on the main thread: 1 when this
// call loaded it, 0 when it was already loaded or cannot be. A library without the
// entry stays loaded with no entry.
int ConvLoadPlugin();
// Frees the plug-in when it is loaded and forgets its entry.
void ConvFreePlugin();
