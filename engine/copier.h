#pragma once
// The object copier: pages of an existing PDF opened for reading (PdfOpenRead),
// with every object they refer to, copied by their text into a new PDF and
// renumbered there. Used by the Conversion API's split and merge.
#include <cstdint>

struct PdfDocument;

// Starts copying from `source` into `output`, a new file in document scope (no page
// open). `pages` are 1-based page numbers of the source in the order the output
// takes them; numbers outside the source's pages are dropped. They are every page
// this output takes from the source: a reference to another page of the source
// becomes null, so that a link never drags a page in that was not asked for.
// 1, or 0 when refused. A session ends with PdfEndPageCopy or the next begin; the
// source stays open until then.
int PdfBeginPageCopy(PdfDocument* output, PdfDocument* source, const int32_t* pages, int32_t count);
// The number of pages the session still has to copy.
int32_t PdfPageCopiesLeft(PdfDocument* output);
// Copies the next page of the session as the output's next page, with what it
// refers to, and flushes the output. 1; -1 when that page cannot be copied (its
// dictionary, or an object it uses, is damaged: nothing written for it stays),
// which passes over it so that the session goes on with the next; 0 when no page
// is left or the output failed.
int PdfCopyNextPage(PdfDocument* output);
// Forgets the source, its number map and its bytes.
void PdfEndPageCopy(PdfDocument* output);

// Gives a new document opened with no file name (PdfOpenOutputFile with null) the
// file `name`, so that a caller can make its settings before it knows the file is
// to be written. Refused (0) once anything was handed on or a file is attached;
// -1 when the file cannot be created; 1 otherwise.
int PdfAttachOutputFile(PdfDocument* document, const char* name);

// Leaves the flush of a new document's file to the caller, who flushes many files
// together: its end then reports the file whole once written, not yet on the disk.
void PdfLeaveFlushToCaller(PdfDocument* document);

// Gives `output` the Title, Subject, Author, Keywords and Creator of `source` and
// its creation date, as the source's information dictionary has them.
void PdfCopyDocumentInfo(PdfDocument* output, PdfDocument* source);
