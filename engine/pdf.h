#pragma once
// Public interface of the PDF engine: a procedural library over one document
// context per file. Every operation takes the document first, checks that it is a
// live record and answers with an integer (1 or a count for success, 0 for failure);
// nothing is thrown across this interface.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/pdf_images.h"

struct PdfDocument;

inline constexpr uint32_t kPdfMagic = 0x126960A1;

// Error classes of the reports kept on a document (see PdfGetErrorMessage).
enum PdfErrorClass : int {
    kPdfErrMemory = 1,
    kPdfErrFile = 2,
    kPdfErrState = 3,
    kPdfErrArgument = 9,
    kPdfErrInternal = 10,
    kPdfErrWarning = 11,
};

// Scope bits; an operation states the scopes it accepts as a mask of these.
enum PdfScope : int {
    kPdfScopeObject = 1,  // no output file
    kPdfScopeDocument = 2,
    kPdfScopePage = 4,
    kPdfScopeReserved8 = 8,  // no operation enters 8 or 16; key masks still name them
    kPdfScopeReserved16 = 16,
    kPdfScopePath = 32,
    kPdfScopeError = 64,
};

using PdfErrorHandler = void (*)(PdfDocument* document, int errorClass, const char* message);
using PdfAllocProc = void* (*)(PdfDocument* document, size_t size, const char* tag);
using PdfReallocProc = void* (*)(PdfDocument* document, void* block, size_t size, const char* tag);
using PdfFreeProc = void (*)(PdfDocument* document, void* block);
// Hands `count` bytes to the output; returns the number of bytes written.
using PdfWriteProc = int64_t (*)(PdfDocument* document, const void* bytes, size_t count);
// Input of an existing file: reads up to `count` bytes (the count read, 0 at its end,
// -1 on failure), moves to an absolute offset (1 or 0), tells the offset (-1 on failure).
using PdfReadProc = int64_t (*)(PdfDocument* document, void* bytes, size_t count);
using PdfSeekProc = int (*)(PdfDocument* document, int64_t offset);
using PdfTellProc = int64_t (*)(PdfDocument* document);

// --- Document context ---------------------------------------------------------------
PdfDocument* PdfNewDocument();
PdfDocument* PdfNewDefaultDocument();
// `errorHandler` is called once, and only when the record itself cannot be
// allocated (with a stand-in record that holds the magic and `opaque`). Every other
// failure or warning is kept on the document with its class and a message:
// PdfGetErrorMessage reads the last one.
PdfDocument* PdfNewDocumentEx(PdfErrorHandler errorHandler, PdfAllocProc alloc,
                              PdfReallocProc realloc, PdfFreeProc free, int opaque);
// Opens the output: a file name, "-" for standard output, or null/"" to keep the
// whole file in the output buffer (see PdfGetOutputBuffer). 1, or -1 on failure.
int PdfOpenOutputFile(PdfDocument* document, const char* name);
// PdfNewDocument + PdfOpenOutputFile; null when the file cannot be created.
PdfDocument* PdfCreateDocument(const char* name);
void PdfDeleteDocument(PdfDocument* document);
void PdfDestroyDocument(PdfDocument* document);

// Holds a document for a caller's scope and destroys it (PdfDestroyDocument) on
// every path out of it.
struct PdfDocumentDeleter {
    void operator()(PdfDocument* document) const { PdfDestroyDocument(document); }
};
using PdfDocumentPtr = std::unique_ptr<PdfDocument, PdfDocumentDeleter>;

// Compatibility levels: the PDF version a document is written for, ten times over.
enum PdfCompatibility : int {
    kPdf12 = 12,
    kPdf13 = 13,
    kPdf14 = 14,
    kPdf15 = 15,
};

// PDF version written in the header: kPdf12 to kPdf15 (any other value writes 1.4).
// Still reaches the header after the output was opened, until the first flush. With
// 128-bit security on, 1.2 and 1.3 are raised to 1.4.
int PdfSetCompatibility(PdfDocument* document, int compatibility);
// Flate level of the streams written from now on, 0 (none) to 9. A value outside
// 0-9 is refused and the old level kept. During a page the open content stream is
// ended and a new one opened, so that every stream has one level.
int PdfSetCompressLevel(PdfDocument* document, int level);
// Catalog options: page mode 1-4 and open action 1-4 (0 or less leaves them),
// viewer-preference bits added to the document's, and the page the viewer opens.
void PdfSetViewerOptions(PdfDocument* document, int pageMode, int openAction, int preferences,
                         int openPage);
// The /Rotate of every page begun from now on, in degrees.
void PdfSetPageRotation(PdfDocument* document, int degrees);
// Non-zero: images are opened without the mask their own transparency would give.
void PdfSetIgnoreImageMask(PdfDocument* document, int value);
// Pages written so far into this document.
int PdfWrittenPageCount(PdfDocument* document);
// Takes back the pages after the first `keep` pages written into this document
// (no page may be open): the page tree, the bookmarks and the next page number no
// longer include them. A new file or an append is cut back to where page `keep`
// ended, with every object written since (images, fonts, bookmarks of those
// pages); where it cannot be cut (standard output, a caller's write callback)
// their bytes stay in the file, referenced by nothing. 1, or 0 with a page open or
// `keep` beyond the pages written.
int PdfRemovePagesAfter(PdfDocument* document, int keep);
// The text of the last failure or warning reported on the document ("" when none):
// why a file, a page or an image was refused.
const char* PdfGetErrorMessage(PdfDocument* document);
// The parts of that report: the file it was about ("" when none in particular),
// such as the output that could not be written or the image that was refused;
// and its cause, the message without the file's name where it begins with it.
const char* PdfGetErrorFile(PdfDocument* document);
const char* PdfGetErrorCause(PdfDocument* document);

// The name of the file the document writes or was opened on ("" when none).
const char* PdfGetFileName(PdfDocument* document);

// The bytes held in the output buffer: the whole file for a document opened without
// a file name, once it has been finished with PdfFinishDocument.
const unsigned char* PdfGetOutputBuffer(PdfDocument* document, int64_t* size);

// --- Existing files -------------------------------------------------------------------
// Opens an existing PDF so that the end of the document appends pages to it as an
// incremental update. Accepts "%PDF-1.2" to "%PDF-1.4" (and 1.5 files this engine
// wrote) with classic cross-reference tables, unencrypted or RC4-encrypted with an
// empty user or owner password. Null when refused; the file is then untouched.
PdfDocument* PdfOpenAppend(const char* name);
int PdfAttachAppend(PdfDocument* document, const char* name);  // 1 or -1
// Opens an existing PDF to draw on its pages (mode 2) or to read it (mode 3,
// read-only; `input`, when given, is the file read). Null with *result -1 when it
// cannot be read, -3 when its version is not accepted.
PdfDocument* PdfOpenUpdate(const char* name, int* result);
int PdfAttachUpdate(PdfDocument* document, const char* name);
PdfDocument* PdfOpenRead(const char* name, const char* input, int* result);
int PdfAttachRead(PdfDocument* document, const char* name, const char* input);
// 1 when a trailer along the file's /Prev chain has /Encrypt; the file is only read.
int PdfIsEncryptedFile(const char* name);
// Pages of the existing file (0 for a new one).
int PdfExistingPageCount(PdfDocument* document);
// Drawing on the pages of a file opened with PdfOpenUpdate: begin old page `index`
// (from 0), draw with the usual operations, end it. Ending writes the page again
// with its old content first, untouched, and the new drawing over it. 1, or 0 when
// refused (no such page, a page already open, not an update) or not written.
int PdfBeginImportedPage(PdfDocument* document, int index);
int PdfEndImportedPage(PdfDocument* document, int index);
// The box of the old page being drawn on: lower-left x and y, width and height in
// points; and its /Rotate (0, 90, 180, 270). 0 when no old page is begun.
int PdfGetImportedPageBox(PdfDocument* document, float box[4], int* rotate);

// --- Pages ----------------------------------------------------------------------------
// Begins a page of the given size in points; returns the content-stream count (1),
// or 0 when refused (no output, or a page already open).
int PdfBeginPage(PdfDocument* document, float width, float height);
// Writes the open page; 1, or 0 when no page is open.
int PdfEndPage(PdfDocument* document);
// Ends the open page without writing it: it joins no page tree and the next page
// takes its place. What was drawn on it stays in the file, referred to by nothing.
// 1, or 0 when no page is open.
int PdfDiscardPage(PdfDocument* document);

// --- Ending ---------------------------------------------------------------------------
// Writes the end of the file, closes the output and destroys the document: the record
// never outlives this call. Returns 1 when the whole file was written, 0 when anything
// failed (a partial new file is then removed). Close the page first: with a page still
// open no end is written and the result is 0.
int PdfEndDocument(PdfDocument* document);
// Writes the end and closes the output, leaving the record alive in the object scope.
// With a page still open nothing is written and the result is 0; the record then
// stays as it was, so that the caller can close the page and finish again.
int PdfFinishDocument(PdfDocument* document);

// --- Standard security ----------------------------------------------------------------
// Switches RC4 encryption on before the first object is written: key length 5
// (40-bit, revision 2) or 16 (128-bit, revision 3), permission bits as the /P bits
// (0x0F3C kept), passwords of up to 32 bytes. 1 on success, 0 when refused.
int PdfSetSecurity(PdfDocument* document, int enable, int permissions, int keyLength,
                   const char* ownerPassword, const char* userPassword);

// --- Parameters by key ----------------------------------------------------------------
// Numeric settings ("compress", "floatdigits", "pagewidth", "CropBox.llx", "leading",
// "duration", ...) and read-backs ("textx", "currentx", "imagewidth", "capheight",
// ...). Unknown keys and keys without handling change nothing and read 0.
void PdfSetValue(PdfDocument* document, const char* key, float value);
float PdfGetValue(PdfDocument* document, const char* key, float modifier);

// --- Notes and links (on an open page) -------------------------------------------------
// Each adds one annotation to the page being written, in default user space (llx,
// lly, urx, ury); it is written when the page ends. Bad arguments are reported to the
// error hook and the annotation is made with what it has.
// A text note; icon names "comment", "insert", "note", "paragraph", "newparagraph",
// "key", "help" (none: note); texts as for bookmarks; non-zero `open` shows it open.
void PdfAddNote(PdfDocument* document, float llx, float lly, float urx, float ury,
                const char* contents, const char* title, const char* icon, int open);
// Destination names: "retain", "fitpage", "fitwidth", "fitheight", "fitbbox".
// A link to page `page` (from 1) of this document, begun or not (none: retain).
void PdfAddLocalLink(PdfDocument* document, float llx, float lly, float urx, float ury, int page,
                     const char* destination);
// A link to page `page` (from 1) of another PDF file (none: fitpage).
void PdfAddPdfLink(PdfDocument* document, float llx, float lly, float urx, float ury,
                   const char* file, int page, const char* destination);
// A link that opens a file, and a link to a URL.
void PdfAddLaunchLink(PdfDocument* document, float llx, float lly, float urx, float ury,
                      const char* file);
void PdfAddWebLink(PdfDocument* document, float llx, float lly, float urx, float ury,
                   const char* url);
// Border of the annotations made from now on: "solid" (also for null) or "dashed", and
// its width in points. The default, solid of width 1, writes no border entries.
void PdfSetBorderStyle(PdfDocument* document, const char* style, float width);
void PdfResetBorderStyle(PdfDocument* document);

// --- Outlines and document information ------------------------------------------------
// Texts are PDF text strings: PDFDocEncoding bytes ending in a NUL, or FE FF and
// UTF-16BE ending in a 0x0000 code unit (PdfEncodeTextString in
// engine/text_encoding.h makes either from UTF-8, ready for its c_str()).
// A bookmark to the page being written, under `parent` (0 = top level); its index,
// or 0 when refused.
int PdfAddBookmark(PdfDocument* document, const char* title, int parent, int open);
// Keywords, Subject, Title, Creator, Author, Trapped or a custom key; a key set
// again replaces its value. Producer and the dates are the engine's own.
void PdfSetInfo(PdfDocument* document, const char* key, const char* value);
// The value of an entry as the document holds it now (set here, or read from the
// existing file it was opened on): Keywords, Subject, Title, Creator, Author or a
// custom key; text-string bytes, empty when the entry is not set.
std::string PdfGetInfo(PdfDocument* document, const char* key);
// The Producer text, written instead of the engine's blank default.
void PdfSetProducer(PdfDocument* document, const char* value);

// --- Graphics state, paths and colour (on an open page) -------------------------------
void PdfSave(PdfDocument* document);
int PdfRestore(PdfDocument* document);
int PdfConcat(PdfDocument* document, const float matrix[6]);
void PdfTranslate(PdfDocument* document, float tx, float ty);
void PdfScale(PdfDocument* document, float sx, float sy);
void PdfRotate(PdfDocument* document, float degrees);
void PdfSetLineWidth(PdfDocument* document, float width);
void PdfSetLineCap(PdfDocument* document, int cap);
void PdfSetLineJoin(PdfDocument* document, int join);
void PdfSetMiterLimit(PdfDocument* document, float limit);
void PdfSetFlat(PdfDocument* document, float flatness);
void PdfSetDash(PdfDocument* document, float on, float off);
// Back to the defaults through the setters, so only what differs is written.
void PdfResetGState(PdfDocument* document);
void PdfMoveTo(PdfDocument* document, float x, float y);
void PdfLineTo(PdfDocument* document, float x, float y);
void PdfStroke(PdfDocument* document);
// `which` "fill", "stroke" or "both"; `space` "gray", "rgb", "cmyk", "spot" (c1
// colour-space index, c2 tint) or "pattern" (c1 pattern index). Neutral RGB colours
// are written as grey.
void PdfSetColor(PdfDocument* document, const char* which, const char* space, float c1, float c2,
                 float c3, float c4);
// The text position and the start of the next line become (x, y): "BT" when no text
// object is open, then "Tm".
void PdfSetTextPos(PdfDocument* document, float x, float y);

// --- Text (on an open page) -----------------------------------------------------------
// Fonts are found by the font layer (PdfFindFont in fonts/fonts.h). Texts shown are
// bytes in the font's encoding.
// Selects font `font` (an index of the font table) at `size`; the leading becomes
// the size. An index outside the table changes nothing.
void PdfSetFont(PdfDocument* document, int font, float size);
// Shows the text at the text position and advances it by the text's width.
// `length` 0 means up to the NUL. Nothing is written without a usable font.
void PdfShow(PdfDocument* document, const char* text);
void PdfShowText(PdfDocument* document, const char* text, size_t length);
// Moves to the start of the next line (one leading down) and shows the text there.
void PdfContinueText(PdfDocument* document, const char* text);
void PdfContinueTextN(PdfDocument* document, const char* text, size_t length);
// The width the text would advance by, in font `font` at `size`; any scope.
float PdfStringWidth(PdfDocument* document, const char* text, int font, float size);
