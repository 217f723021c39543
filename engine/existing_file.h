#pragma once
// State of an existing PDF opened for appending, updating or reading: its
// cross-reference, trailer values, page texts and the replaced-object list.
struct PdfDocument;

struct PdfExistingFile {};

void PdfResetExistingFile(PdfDocument* document);
void PdfFreeExistingFile(PdfDocument* document);
// The incremental ends of an existing file (open modes 1 and 2).
void PdfWriteAppendEnd(PdfDocument* document);
void PdfWriteUpdateEnd(PdfDocument* document);
